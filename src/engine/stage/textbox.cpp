/*
 * Binds the shared entity routines to the textbox table. Most actions pass their arguments
 * straight on with the textbox kind. The create actions begin the action themselves, add the row
 * in the start branch, and then run the create step on every call that gets past the begin, the
 * starting one included. Replacing also supplies two callbacks that put the old sprite in the
 * row's fade column and clear it again, and the textbox renderer reads that column to draw the
 * cross-fade.
 */
#include "engine/stage/textbox.hpp"

#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/motion/scaling.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

EntityKind textbox_kind() {
  return entity_kind(TableKind::textbox);
}

// Returns -1 without touching the table when no row could be added. Both create actions hand that
// result on to their finish call.
int create_row(EntityAction& a, const Value& id, int sprite, double x, double y, double z) {
  int row = entity_append_row(a, id);
  if (row < 0) return -1;
  Handle t = a.table();
  entity_set_sprite(t, row, sprite);
  grid_set(t, col::x, row, x);
  grid_set(t, col::y, row, y);
  grid_set(t, col::z, row, z);
  return row;
}

// A textbox's outgoing image is its old sprite, drawn under the new one while they cross-fade.
void set_aside(Handle t, int row) {
  // This has to run while the row still holds the old sprite, or the new image would fade against
  // itself. Only the sprite's index is copied, so the renderer checks that the sprite still exists
  // before drawing it.
  grid_set(t, col::textbox::fade_sprite, row, grid_get(t, col::sprite, row));
}

// -1 is the value the renderer tests for to skip the outgoing image. The old sprite itself is not
// deleted here.
void let_go(Handle t, int row) {
  grid_set(t, col::textbox::fade_sprite, row, -1);
}

void replace(const Value& id, const SpriteReplace& r) {
  // The order of the pair matters: the first callback keeps the old image, the second drops it.
  entity_replace_sprite(textbox_kind(), id, r, {set_aside, let_go});
}

}  // namespace

void orvik_textbox_create(const Value& id, int sprite, double x, double y, double z, KeyScript transition,
                          double duration, double ease) {
  EntityAction a = entity_action_begin(textbox_kind());
  if (!a) return;
  if (a.start()) entity_create_finish(a, create_row(a, id, sprite, x, y, z), transition.handle, duration);
  entity_create_step(a, ease);
}

void orvik_textbox_create_ext(const Value& id, int sprite, double xorig, double yorig, double x, double y,
                              double z, double scaling, KeyScript transition, double duration, double ease) {
  EntityAction a = entity_action_begin(textbox_kind());
  if (!a) return;
  if (a.start()) {
    int row = create_row(a, id, sprite, x, y, z);
    // The row already has its sprite and position by now, so the origin and scaling are passed on
    // for a row that is filled in.
    entity_create_finish_ext(a, row, xorig, yorig, scaling, transition.handle, duration);
  }
  entity_create_step(a, ease);
}

// Unlike the create actions, this one and those below begin no action here. They give the kind and
// the id to the shared routine, which does the rest.
void orvik_textbox_destroy(const Value& id, KeyScript transition, double duration, double ease) {
  entity_destroy(textbox_kind(), id, transition.handle, duration, ease);
}

// One scale serves both axes here; the ext and direct forms take them separately.
void orvik_textbox_modify_pos(const Value& id, double x, double y, double z, double scale, double rot,
                              double duration, double ease) {
  entity_modify_pos(textbox_kind(), id, x, y, z, scale, rot, duration, ease);
}

void orvik_textbox_modify_style(const Value& id, double col1, double col2, double col3, double col4,
                                double alpha, double duration, double ease) {
  entity_modify_style(textbox_kind(), id, col1, col2, col3, col4, alpha, duration, ease);
}

void orvik_textbox_modify_ext(const Value& id, double x, double y, double z, double xscale, double yscale,
                              double rot, double col1, double col2, double col3, double col4, double alpha,
                              double duration, double ease) {
  entity_modify_ext(textbox_kind(), id, x, y, z, xscale, yscale, rot, col1, col2, col3, col4, alpha, duration,
                    ease);
}

void orvik_textbox_modify_direct(const Value& id, double x, double y, double z, double xscale, double yscale,
                                 double rot) {
  entity_modify_direct(textbox_kind(), id, x, y, z, xscale, yscale, rot);
}

void orvik_textbox_replace(const Value& id, int sprite, double duration, double ease) {
  // The second field tells the two forms apart: false here, with zeros in place of the origin and
  // scaling, and true in the ext form, with the caller's values.
  replace(id, {sprite, false, 0, 0, 0, duration, ease});
}

void orvik_textbox_replace_ext(const Value& id, int sprite, double xorig, double yorig, double scaling,
                               double duration, double ease) {
  replace(id, {sprite, true, xorig, yorig, scaling, duration, ease});
}

}  // namespace orvik
