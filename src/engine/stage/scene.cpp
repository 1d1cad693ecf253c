#include "engine/stage/scene.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/motion/scaling.hpp"
#include "platform/gfx/sprites.hpp"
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
  if (row < 0) return -1;
  Handle t = a.table();
  entity_set_sprite(t, row, sprite);
  grid_set(t, col::x, row, x);
  grid_set(t, col::y, row, y);
  grid_set(t, col::z, row, z);
  grid_set(t, col::scene::tiled, row, repeat);
  grid_set(t, col::scene::foreground, row, foreground);
  return row;
}

void free_surface_cell(Handle t, int c, int r) {
  int surface = to_index(num(t, c, r));
  if (surface > 0) gfx::surface_free(surface);  // a lost surface too: it still holds its slot
  grid_set(t, c, r, -1);
}

struct ReplaceArgs {
  int sprite;
  bool ext;
  double xorig, yorig, scaling;
  double duration, ease;
};

void replace(const Value& id, const ReplaceArgs& r) {
  EntityAction a = entity_action_begin(scene_kind());
  if (!a) return;
  if (a.start()) {
    if (!entity_target_name(a, id)) return;
    Handle t = a.table();
    int row = entity_target_row(a, 0);
    int surf = to_index(num(t, col::surf, row));
    if (surf >= 0 && gfx::surface_exists(surf)) {
      int w = std::max(1, to_index(num(t, col::width, row)));
      int h = std::max(1, to_index(num(t, col::height, row)));
      int fade = to_index(num(t, col::fade_surf, row));
      if (fade >= 0 && gfx::surface_exists(fade)) {
        if (gfx::surface_get_width(fade) != w || gfx::surface_get_height(fade) != h)
          gfx::surface_resize(fade, w, h);
      } else {
        if (fade > 0) gfx::surface_free(fade);  // lost
        fade = gfx::surface_create(w, h);
        grid_set(t, col::fade_surf, row, fade);
      }
      if (fade >= 0) gfx::surface_copy(fade, 0, 0, surf);
      free_surface_cell(t, col::surf, row);
    }
    if (num(t, col::def_surf, row) >= 0) free_surface_cell(t, col::def_surf, row);
    grid_set(t, col::sprite, row, r.sprite);
    grid_set(t, col::width, row, gfx::sprite_get_width(r.sprite));
    grid_set(t, col::height, row, gfx::sprite_get_height(r.sprite));
    grid_set(t, col::frame, row, 0);
    grid_set(t, col::frame_count, row, gfx::sprite_get_number(r.sprite));
    entity_replace_start(a, r.ext, r.duration);
  }
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    TimerStep step = entity_replace_step(
        a, entity_replace_targets(t, row, r.sprite, r.ext, r.xorig, r.yorig, r.scaling), r.duration, r.ease);
    // While a jump runs the fade image stays, so a replace in the target event still fades
    // out from the picture shown before the jump.
    if (step.finished && sys_event_skip() != 1) {
      free_surface_cell(t, col::fade_surf, row);
      free_surface_cell(t, col::def_fade_surf, row);
    }
  }
  entity_complete_if_done(a);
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
  entity_create_step(a, ease);
}

void orvik_scene_create_ext(const Value& id, int sprite, double xorig, double yorig, double x, double y,
                            double z, double scaling, double repeat, double foreground, KeyScript transition,
                            double duration, double ease) {
  EntityAction a = entity_action_begin(scene_kind());
  if (!a) return;
  if (a.start()) {
    int row = create_row(a, id, sprite, x, y, z, repeat, foreground);
    if (row >= 0) {
      sys_orig_init(a.table(), row, xorig, yorig);
      sys_scale_init(a.table(), row, dp_width, dp_height, dp_width_init, dp_height_init, scaling);
    }
    entity_create_finish(a, row, transition.handle, duration);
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
  replace(id, {sprite, false, 0, 0, 0, duration, ease});
}

void orvik_scene_replace_ext(const Value& id, int sprite, double xorig, double yorig, double scaling,
                             double duration, double ease) {
  replace(id, {sprite, true, xorig, yorig, scaling, duration, ease});
}

}  // namespace orvik
