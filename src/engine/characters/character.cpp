/*
 * Runs the actions on characters: create, replace, destroy and modify. A character is a row of the
 * character table that owns a composite surface and a table of attachments, both made when it is
 * created. create and replace prepare the row under a.start() and then advance the transition,
 * reading what they need back from the row. A replace first copies the old composite into a
 * snapshot surface, which serves the cross-fade until the transition is finished. The other
 * actions go straight to the shared entity functions.
 */
#include "engine/characters/character.hpp"

#include <algorithm>

#include "engine/characters/characters.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/scaling.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
namespace ch = col::character;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

EntityKind char_kind() {
  return entity_kind(TableKind::character);
}

// Any negative number means no face. It is tested first, so the sprite lookup gets only numbers
// from 0 up.
bool is_face(double sprite) {
  return sprite >= 0 && gfx::sprite_exists(static_cast<int>(sprite));
}

// The idle face's frame and frame count restart only when there is an idle face.
void write_faces(Handle t, int row, double idle, double talk, double face_x, double face_y) {
  grid_set(t, ch::face_idle, row, idle);
  grid_set(t, ch::face_talk, row, talk);
  grid_set(t, ch::face_x, row, face_x);
  grid_set(t, ch::face_y, row, face_y);
  // The face clock restarts for every change of faces, even when there is no idle face to animate.
  grid_set(t, ch::face_time, row, 0);
  if (is_face(idle)) {
    grid_set(t, ch::face_frame, row, 0);
    grid_set(t, ch::face_frame_count, row, gfx::sprite_get_number(static_cast<int>(idle)));
    if (sys_event_skip() != 1) gfx::sprite_prefetch(static_cast<int>(idle));  // shown at once
  }
}

// xorig, yorig and scaling count only when ext is set. face_pause is used by both forms, so the
// plain one has to supply a value.
struct CreateArgs {
  int body, idle, talk;
  bool ext;
  double xorig, yorig, x, y, z, face_x, face_y, scaling, flip, face_pause;
  double transition, duration, ease;
};

void create(const Value& id, const CreateArgs& c) {
  EntityAction a = entity_action_begin(char_kind());
  if (!a) return;
  if (a.start()) {
    int row = entity_append_row(a, id);
    Handle t = a.table();
    if (row >= 0) {
      // The sprite is set before the origin and scale, which are worked out for the body in the
      // row.
      entity_set_sprite(t, row, c.body);
      if (c.ext) sys_orig_init(t, row, c.xorig, c.yorig);
      grid_set(t, col::x, row, c.x);
      grid_set(t, col::y, row, c.y);
      grid_set(t, col::z, row, c.z);
      write_faces(t, row, c.idle, c.talk, c.face_x, c.face_y);
      grid_set(t, ch::face_pause, row, c.face_pause);
      grid_set(t, ch::speaker_flag, row, 0);
      // Surfaces need at least one pixel each way, so a body reporting a size of 0 by 0 still gets
      // a 1 by 1 composite.
      int w = std::max(1, gfx::sprite_get_width(c.body)), h = std::max(1, gfx::sprite_get_height(c.body));
      grid_set(t, col::surf, row, gfx::surface_create(w, h));
      // Each character gets its own table, so the same attachment id can be used on several
      // characters.
      grid_set(t, ch::attach_grid, row, table_create(TableKind::attach));
      sys_scale_init(t, row, dp_width, dp_height, dp_width_init, dp_height_init, c.ext ? c.scaling : -4);
      // Mirroring is a negative horizontal scale, so it has to follow sys_scale_init: 1.5 becomes
      // -1.5. Done earlier, it would be overwritten.
      if (c.flip == 1) grid_set(t, col::offset_xscale, row, -num(t, col::offset_xscale, row));
    }
    entity_create_finish(a, row, c.transition, c.duration);
  }
  entity_create_step(a, c.ease);
}

// Keeps the composite as drawn last in the snapshot surface (made, or resized to the old
// body's size) and resizes the composite to the new body.
void take_snapshot(Handle t, int row, int body) {
  // Without a composite there is nothing to keep, and the replace goes on without a snapshot.
  int surf = static_cast<int>(num(t, col::surf, row));
  if (surf < 0 || !gfx::surface_exists(surf)) return;
  // Brings the composite up to date first, so that the copy below does not take stale contents.
  char_composite_refresh(surf);
  // These columns must still describe the old body, which is why replace calls this before it
  // writes the new size.
  int w = std::max(1, static_cast<int>(num(t, col::width, row)));
  int h = std::max(1, static_cast<int>(num(t, col::height, row)));
  int fade = static_cast<int>(num(t, col::fade_surf, row));
  // A snapshot left from an earlier replace is used again and resized only if its size differs,
  // which saves an allocation.
  if (fade >= 0 && gfx::surface_exists(fade)) {
    if (gfx::surface_get_width(fade) != w || gfx::surface_get_height(fade) != h)
      gfx::surface_resize(fade, w, h);
  } else {
    fade = gfx::surface_create(w, h);
    grid_set(t, col::fade_surf, row, fade);
  }
  if (fade >= 0) {
    // A reused surface may still hold the previous snapshot, so it is cleared to full transparency
    // before the copy.
    gfx::surface_clear(fade, gfx::c_black, 0);
    gfx::surface_copy(fade, 0, 0, surf);
  }
  // Resized only after the copy, since the old picture is needed until then. From here on the
  // composite has the new body's size, at least 1 by 1.
  int bw = std::max(1, gfx::sprite_get_width(body)), bh = std::max(1, gfx::sprite_get_height(body));
  if (gfx::surface_get_width(surf) != bw || gfx::surface_get_height(surf) != bh)
    gfx::surface_resize(surf, bw, bh);
}

// A -1 in idle, talk, face_x, face_y or new_id means "leave as it is". The origin, scaling,
// face_pause and new_id are read only when ext is set.
struct ReplaceArgs {
  int body, idle, talk;
  bool ext;
  Value new_id;
  double xorig, yorig, face_x, face_y, scaling, flip, face_pause, duration, ease;
};

void replace(const Value& id, const ReplaceArgs& r) {
  EntityAction a = entity_action_begin(char_kind());
  if (!a) return;
  if (a.start()) {
    // With no target the call stops before the snapshot, so no surface is touched.
    if (!entity_target_name(a, id)) return;
    Handle t = a.table();
    int row = entity_target_row(a, 0);
    // Has to come before the sprite and size are written, as it draws and measures the old body.
    take_snapshot(t, row, r.body);
    if (num(t, col::def_surf, row) >= 0) entity_free_surface_cell(t, col::def_surf, row);
    // Only exactly -1 keeps the stored value: with face_x at 120, passing -1 gives 120 and passing
    // 0 gives 0. A face can therefore not be placed at -1, and any other negative face number is
    // stored and counts as no face.
    auto keep = [&](double v, int column) { return v == -1 ? num(t, column, row) : v; };
    double idle = keep(r.idle, ch::face_idle), talk = keep(r.talk, ch::face_talk);
    double fx = keep(r.face_x, ch::face_x), fy = keep(r.face_y, ch::face_y);
    // Both starts are recorded, so the plain replace can glide its mirroring too.
    entity_replace_start(a, true, r.duration);
    if (r.ext) {
      // The id is compared as a number only if it is one, so a text id is always taken as the new
      // name.
      if (!(r.new_id.is_number() && r.new_id.number() == -1)) grid_set(t, col::name, row, r.new_id);
      grid_set(t, ch::face_pause, row, r.face_pause);
    }
    grid_set(t, col::sprite, row, r.body);
    grid_set(t, col::width, row, gfx::sprite_get_width(r.body));
    grid_set(t, col::height, row, gfx::sprite_get_height(r.body));
    grid_set(t, col::frame, row, 0);
    grid_set(t, col::frame_count, row, gfx::sprite_get_number(r.body));
    // Called even when both faces were kept, so the idle animation starts over along with the new
    // body.
    write_faces(t, row, idle, talk, fx, fy);
  }
  // A held action neither advances nor completes; the set-up above has already been done by then.
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    ReplaceTargets to = entity_replace_targets(t, row, r.body, r.ext, r.xorig, r.yorig, r.scaling);
    // The recorded start is used, not the current scale, which changes while the transition runs.
    // Reading the current one would make the target move, and its sign turn, from step to step.
    double xstart = num(t, col::offset_xscale_start, row);
    if (r.ext) {
      // The scaling mode gives a size; the mirroring stays as it was.
      if (xstart < 0) to.xscale = -to.xscale;
    } else {
      // The plain form aims at the scale it started from, so without a flip the size does not
      // change.
      to.scaling = true;
      to.xscale = xstart;
      to.yscale = num(t, col::offset_yscale_start, row);
    }
    // A flip turns the current mirroring round rather than setting a direction. From a start of -1
    // with a mode giving 2, the target is first -2 and with the flip 2; a plain replace from 1.5
    // glides to -1.5.
    if (r.flip == 1) to.xscale = -to.xscale;
    TimerStep step = entity_replace_step(a, to, r.duration, r.ease);
    // While a jump runs the snapshot stays (invisible) for the next replace to reuse.
    if (step.finished && sys_event_skip() != 1) {
      entity_free_surface_cell(t, col::fade_surf, row);
      entity_free_surface_cell(t, col::def_fade_surf, row);
    }
  }
  // Reached also when the row is gone or the target is already done, so such an action can still
  // complete.
  entity_complete_if_done(a);
}

}  // namespace

// Passes mode -4 and a face_pause of 3; the origin zeros are not read.
void orvik_char_create(const Value& id, int body, int face_idle, int face_talk, double x, double y, double z,
                       double face_x, double face_y, double flip, KeyScript transition, double duration,
                       double ease) {
  create(id, {body, face_idle, face_talk, false, 0, 0, x, y, z, face_x, face_y, -4, flip, 3,
              transition.handle, duration, ease});
}

void orvik_char_create_ext(const Value& id, int body, int face_idle, int face_talk, double xorig,
                           double yorig, double x, double y, double z, double face_x, double face_y,
                           double scaling, double flip, double face_pause, KeyScript transition,
                           double duration, double ease) {
  create(id, {body, face_idle, face_talk, true, xorig, yorig, x, y, z, face_x, face_y, scaling, flip,
              face_pause, transition.handle, duration, ease});
}

// Value(-1) leaves the character's id alone, and the zero for face_pause is never written, so the
// earlier pause stays.
void orvik_char_replace(const Value& id, int body, int face_idle, int face_talk, double face_x, double face_y,
                        double flip, double duration, double ease) {
  replace(id,
          {body, face_idle, face_talk, false, Value(-1), 0, 0, face_x, face_y, 0, flip, 0, duration, ease});
}

// face_pause is written as given: here -1 is stored and does not mean "keep", unlike for the faces
// and their position.
void orvik_char_replace_ext(const Value& id, const Value& new_id, int body, int face_idle, int face_talk,
                            double xorig, double yorig, double face_x, double face_y, double scaling,
                            double flip, double face_pause, double duration, double ease) {
  replace(id, {body, face_idle, face_talk, true, new_id, xorig, yorig, face_x, face_y, scaling, flip,
               face_pause, duration, ease});
}

void orvik_char_destroy(const Value& id, KeyScript transition, double duration, double ease) {
  entity_destroy(char_kind(), id, transition.handle, duration, ease);
}

void orvik_char_modify_pos(const Value& id, double x, double y, double z, double zoom, double rot,
                           double duration, double ease) {
  entity_modify_pos(char_kind(), id, x, y, z, zoom, rot, duration, ease);
}

void orvik_char_modify_style(const Value& id, double col1, double col2, double col3, double col4,
                             double alpha, double duration, double ease) {
  entity_modify_style(char_kind(), id, col1, col2, col3, col4, alpha, duration, ease);
}

void orvik_char_modify_ext(const Value& id, double x, double y, double z, double xscale, double yscale,
                           double rot, double col1, double col2, double col3, double col4, double alpha,
                           double duration, double ease) {
  entity_modify_ext(char_kind(), id, x, y, z, xscale, yscale, rot, col1, col2, col3, col4, alpha, duration,
                    ease);
}

// Takes no duration or ease, so there is no transition to step, and the values are handed over
// without an action being opened here.
void orvik_char_modify_direct(const Value& id, double x, double y, double z, double xscale, double yscale,
                              double rot) {
  entity_modify_direct(char_kind(), id, x, y, z, xscale, yscale, rot);
}

}  // namespace orvik
