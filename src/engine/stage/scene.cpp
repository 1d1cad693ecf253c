/*
 * Carries out the scene actions on rows of the scene table, leaving the tween, transition and
 * timing work to the shared entity functions. What belongs to scenes alone is the filling of a new
 * row and the way a replace keeps the outgoing picture. For the latter, set_aside and let_go are
 * passed as hooks: the first moves the picture into the fade columns, the second empties them. The
 * scene renderer shares these columns with this code, and it also sets the shown flag that
 * set_aside relies on.
 */
#include "engine/stage/scene.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/stage/scene_row.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace gfx = platform::gfx;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

EntityKind scene_kind() {
  return entity_kind(TableKind::scene);
}

// Set-up of both creates, up to the point where the _ext form applies its origin and scaling.
int create_row(EntityAction& a, const Value& id, int sprite, double x, double y, double z, double repeat,
               double foreground) {
  int row = entity_append_row(a, id);
  // Without a row nothing is written, and the creates pass the -1 on to their finish call.
  if (row < 0) return -1;
  Handle t = a.table();
  entity_set_sprite(t, row, sprite);
  grid_set(t, col::x, row, x);
  grid_set(t, col::y, row, y);
  grid_set(t, col::z, row, z);
  grid_set(t, col::scene::tiled, row, repeat);
  // The renderer draws a row only in the pass whose foreground value equals this one exactly, and
  // tiles only at exactly 1.
  grid_set(t, col::scene::foreground, row, foreground);
  // The renderer takes a value of 0 or more as a sprite set aside, so a 0 here would name sprite
  // 0.
  grid_set(t, col::scene::fade_sprite, row, -1);
  return row;
}

// The outgoing image moves aside for the cross-fade: a baked one into the fade surface
// (made, or resized to the row's size), one shown whole from its sprite as a reference to
// the sprite's frame.
void set_aside(Handle t, int row) {
  int surf = to_index(num(t, col::surf, row));
  bool baked = surf >= 0 && gfx::surface_exists(surf);
  // The renderer sets this when it draws the row straight from its sprite, in which case there is
  // no baked surface to keep. It is read before the next line clears it for the new picture.
  bool shown = num(t, col::scene::shown, row) == 1;
  grid_set(t, col::scene::shown, row, 0);
  if (!baked && !shown) return;  // never drawn: nothing to fade out from
  int w = std::max(1, to_index(num(t, col::width, row)));
  int h = std::max(1, to_index(num(t, col::height, row)));
  RowFrame f = row_frame_peek(t, row);
  // A reference is enough only when the sprite appears uncut and at its own size. An 800 x 600
  // sprite in an 800 x 600 row qualifies; with a row width of 400, or 10 px cut from the left, the
  // picture is baked instead.
  if (!baked && f.left == 0 && f.top == 0 && f.part_w == f.sprite_w && f.part_h == f.sprite_h &&
      w == f.sprite_w && h == f.sprite_h) {
    // Only one form of the outgoing picture is kept, so an older fade surface goes when a
    // reference takes over.
    entity_free_surface_cell(t, col::fade_surf, row);
    grid_set(t, col::scene::fade_sprite, row, f.sprite);
    grid_set(t, col::scene::fade_frame, row, f.frame);
  } else {
    // The renderer looks at the reference first, so it must be cleared for the surface to be used.
    grid_set(t, col::scene::fade_sprite, row, -1);
    if (!baked) {
      bake_into(t, row, col::fade_surf, f, w, h);
    } else if (int fade = ensure_surface(t, row, col::fade_surf, w, h); fade >= 0) {
      // Must come before the free below, since surf is the source of the copy. If no fade surface
      // could be had, the copy is left out.
      gfx::surface_copy(fade, 0, 0, surf);
    }
  }
  entity_free_surface_cell(t, col::surf, row);
}

// While a jump runs the fade image stays, so a replace in the target event still fades out
// from the picture shown before the jump.
void let_go(Handle t, int row) {
  if (sys_event_skip() == 1) return;
  // Either form may hold the picture, so both are cleared.
  entity_free_surface_cell(t, col::fade_surf, row);
  grid_set(t, col::scene::fade_sprite, row, -1);
}

void replace(const Value& id, const SpriteReplace& r) {
  entity_replace_sprite(scene_kind(), id, r, {set_aside, let_go});
}

}  // namespace

void orvik_scene_create(const Value& id, int sprite, double x, double y, double z, double repeat,
                        double foreground, KeyScript transition, double duration, double ease) {
  EntityAction a = entity_action_begin(scene_kind());
  if (!a) return;
  if (a.start()) {
    int row = create_row(a, id, sprite, x, y, z, repeat, foreground);
    entity_create_finish(a, row, transition.handle, duration);
  }
  // Runs in the starting call too, so a new row takes its first transition step in the same call
  // that appends it.
  entity_create_step(a, ease);
}

void orvik_scene_create_ext(const Value& id, int sprite, double xorig, double yorig, double x, double y,
                            double z, double scaling, double repeat, double foreground, KeyScript transition,
                            double duration, double ease) {
  EntityAction a = entity_action_begin(scene_kind());
  if (!a) return;
  if (a.start()) {
    int row = create_row(a, id, sprite, x, y, z, repeat, foreground);
    // Origin and scaling are handed over after create_row has set the sprite and position.
    entity_create_finish_ext(a, row, xorig, yorig, scaling, transition.handle, duration);
  }
  entity_create_step(a, ease);
}

void orvik_scene_destroy(const Value& id, KeyScript transition, double duration, double ease) {
  entity_destroy(scene_kind(), id, transition.handle, duration, ease);
}

void orvik_scene_modify_pos(const Value& id, double x, double y, double z, double scale, double rot,
                            double duration, double ease) {
  entity_modify_pos(scene_kind(), id, x, y, z, scale, rot, duration, ease);
}

void orvik_scene_modify_style(const Value& id, double col1, double col2, double col3, double col4,
                              double alpha, double duration, double ease) {
  entity_modify_style(scene_kind(), id, col1, col2, col3, col4, alpha, duration, ease);
}

void orvik_scene_modify_ext(const Value& id, double x, double y, double z, double xscale, double yscale,
                            double rot, double col1, double col2, double col3, double col4, double alpha,
                            double duration, double ease) {
  entity_modify_ext(scene_kind(), id, x, y, z, xscale, yscale, rot, col1, col2, col3, col4, alpha, duration,
                    ease);
}

void orvik_scene_modify_direct(const Value& id, double x, double y, double z, double xscale, double yscale,
                               double rot) {
  entity_modify_direct(scene_kind(), id, x, y, z, xscale, yscale, rot);
}

void orvik_scene_replace(const Value& id, int sprite, double duration, double ease) {
  // The flag separates the two forms: false with zeros for origin and scaling here, true with the
  // caller's values in the _ext form.
  replace(id, {sprite, false, 0, 0, 0, duration, ease});
}

void orvik_scene_replace_ext(const Value& id, int sprite, double xorig, double yorig, double scaling,
                             double duration, double ease) {
  replace(id, {sprite, true, xorig, yorig, scaling, duration, ease});
}

}  // namespace orvik
