/*
 * Runs the actions on the sprites attached to a character: create, replace, destroy and modify.
 * The public functions turn the character id into an EntityKind over that character's own table,
 * then pass it to the shared entity functions or to the local create and replace. Those two split
 * their work: the part under a.start() prepares the row, and the part after it advances the
 * transition and completes the action. Values needed by later steps are therefore kept in the
 * table, not in locals.
 */
#include "engine/characters/attachment.hpp"

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/scaling.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// A lookup that does not give a number becomes row -1, which the callers treat as no such
// character.
int char_row(const Value& character) {
  Value row = orvik_get_index(character, orvik_type_char);
  return row.is_number() ? static_cast<int>(row.number()) : -1;
}

// The attachments of a character; a character whose table has gone gets an empty one, so
// that a create still lands.
EntityKind attach_kind(const Value& character) {
  int row = char_row(character);
  EntityKind k = entity_kind_attach(row);
  ScriptState* s = self_state();
  // A table is made only for a character that was found and whose table cell reads below 0.
  // Storing the handle through k.table lets later actions reach the same table.
  if (row >= 0 && k.table.get() < 0 && s) k.table.set(table_create(TableKind::attach));
  return k;
}

// The body sprite's size, the reference of an attachment's scaling mode.
ScaleFactors body_factors(const Value& character, double mode, double w, double h) {
  ScriptState* s = self_state();
  int row = char_row(character);
  // Without a script state or a known character there is no body to measure, so the attachment
  // keeps its own size.
  if (!s || row < 0) return {1, 1};
  int body = static_cast<int>(num(s->ds_character, col::sprite, row));
  double bw = gfx::sprite_get_width(body), bh = gfx::sprite_get_height(body);
  // The body stands in for both reference sizes, where a character is scaled against the display.
  // A mode that yields no factors also leaves the scale at 1.
  return scale_factors(mode, bw, bh, bw, bh, w, h).value_or(ScaleFactors{1, 1});
}

// xorig, yorig and scaling count only when ext is set; the plain create uses mode -4 and leaves
// the sprite's own origin in place.
struct CreateArgs {
  int sprite;
  bool ext;
  double xorig, yorig, x, y, z, scaling, transition, duration, ease;
};

void create(const Value& character, const Value& id, const CreateArgs& c) {
  EntityAction a = entity_action_begin(attach_kind(character));
  if (!a) return;
  if (a.start()) {
    int row = entity_append_row(a, id);
    Handle t = a.table();
    if (row >= 0) {
      // The sprite goes in first, because the scale factors below are worked out from the width
      // and height held in the row.
      entity_set_sprite(t, row, c.sprite);
      if (c.ext) sys_orig_init(t, row, c.xorig, c.yorig);
      grid_set(t, col::x, row, c.x);
      grid_set(t, col::y, row, c.y);
      grid_set(t, col::z, row, c.z);
      ScaleFactors f =
          body_factors(character, c.ext ? c.scaling : -4, num(t, col::width, row), num(t, col::height, row));
      grid_set(t, col::offset_xscale, row, f.x);
      grid_set(t, col::offset_yscale, row, f.y);
    }
    // Called even when no row could be added, so entity_create_finish has to be given the negative
    // row as well.
    entity_create_finish(a, row, c.transition, c.duration);
  }
  entity_create_step(a, c.ease);
}

// As in CreateArgs, the origin and scaling fields are read only when ext is set.
struct ReplaceArgs {
  int sprite;
  bool ext;
  double xorig, yorig, scaling, duration, ease;
};

void replace(const Value& character, const Value& id, const ReplaceArgs& r) {
  EntityAction a = entity_action_begin(attach_kind(character));
  if (!a) return;
  if (a.start()) {
    // Without a target there is nothing to prepare, so the call ends before a row is looked up.
    if (!entity_target_name(a, id)) return;
    Handle t = a.table();
    // A replace works on target 0 alone, unlike the actions that can take all attachments.
    int row = entity_target_row(a, 0);
    if (num(t, col::def_surf, row) >= 0) entity_free_surface_cell(t, col::def_surf, row);
    entity_replace_start(a, r.ext, r.duration);
    // The old sprite is saved for the cross-fade before the next line overwrites it; in the other
    // order the new sprite would fade into itself.
    grid_set(t, col::attach::fade_sprite, row, grid_get(t, col::sprite, row));
    grid_set(t, col::sprite, row, r.sprite);
    grid_set(t, col::width, row, gfx::sprite_get_width(r.sprite));
    grid_set(t, col::height, row, gfx::sprite_get_height(r.sprite));
    grid_set(t, col::frame, row, 0);
    grid_set(t, col::frame_count, row, gfx::sprite_get_number(r.sprite));
  }
  // While held, neither the step nor the completion check runs, so the transition stays where it
  // is.
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    ReplaceTargets to;
    double w = num(t, col::width, row), h = num(t, col::height, row);
    // The targets are worked out afresh on each call from the new sprite's size, stored in the row
    // at the start. The plain form aims at the sprite's own origin and asks for no change of
    // scale.
    if (r.ext) {
      to.xorig = orig_value(r.xorig, w);
      to.yorig = orig_value(r.yorig, h);
      ScaleFactors f = body_factors(character, r.scaling, w, h);
      to.scaling = true;
      to.xscale = f.x;
      to.yscale = f.y;
    } else {
      to.xorig = gfx::sprite_get_xoffset(r.sprite);
      to.yorig = gfx::sprite_get_yoffset(r.sprite);
    }
    TimerStep step = entity_replace_step(a, to, r.duration, r.ease);
    // The old sprite is dropped once the fade is over. During a skip its surface stays allocated.
    if (step.finished) {
      grid_set(t, col::attach::fade_sprite, row, -1);
      if (sys_event_skip() != 1) entity_free_surface_cell(t, col::def_fade_surf, row);
    }
  }
  entity_complete_if_done(a);
}

}  // namespace

// The two zeros fill the origin fields, which the plain form does not read.
void orvik_attach_create(const Value& character, const Value& id, int sprite, double x, double y, double z,
                         KeyScript transition, double duration, double ease) {
  create(character, id, {sprite, false, 0, 0, x, y, z, -4, transition.handle, duration, ease});
}

void orvik_attach_create_ext(const Value& character, const Value& id, int sprite, double xorig, double yorig,
                             double x, double y, double z, double scaling, KeyScript transition,
                             double duration, double ease) {
  create(character, id, {sprite, true, xorig, yorig, x, y, z, scaling, transition.handle, duration, ease});
}

// The zeros are placeholders for the origin and scaling, ignored because ext is false.
void orvik_attach_replace(const Value& character, const Value& id, int sprite, double duration, double ease) {
  replace(character, id, {sprite, false, 0, 0, 0, duration, ease});
}

void orvik_attach_replace_ext(const Value& character, const Value& id, int sprite, double xorig, double yorig,
                              double scaling, double duration, double ease) {
  replace(character, id, {sprite, true, xorig, yorig, scaling, duration, ease});
}

// attach_kind is resolved on each call, so a missing table is made here too and the shared code
// gets a valid one for any known character.
void orvik_attach_destroy(const Value& character, const Value& id, KeyScript transition, double duration,
                          double ease) {
  entity_destroy(attach_kind(character), id, transition.handle, duration, ease);
}

void orvik_attach_modify_pos(const Value& character, const Value& id, double x, double y, double z,
                             double zoom, double rot, double duration, double ease) {
  entity_modify_pos(attach_kind(character), id, x, y, z, zoom, rot, duration, ease);
}

void orvik_attach_modify_style(const Value& character, const Value& id, double col1, double col2, double col3,
                               double col4, double alpha, double duration, double ease) {
  entity_modify_style(attach_kind(character), id, col1, col2, col3, col4, alpha, duration, ease);
}

void orvik_attach_modify_ext(const Value& character, const Value& id, double x, double y, double z,
                             double xscale, double yscale, double rot, double col1, double col2, double col3,
                             double col4, double alpha, double duration, double ease) {
  entity_modify_ext(attach_kind(character), id, x, y, z, xscale, yscale, rot, col1, col2, col3, col4, alpha,
                    duration, ease);
}

// Goes round attach_kind, so a direct change never makes a table for a character that has none.
void orvik_attach_modify_direct(const Value& character, const Value& id, double x, double y, double z,
                                double xscale, double yscale, double rot) {
  entity_modify_direct(entity_kind_attach(char_row(character)), id, x, y, z, xscale, yscale, rot);
}

}  // namespace orvik
