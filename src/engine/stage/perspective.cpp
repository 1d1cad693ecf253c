/*
 * Writes the seven camera values into the calling script's perspective table in three ways and
 * draws the two surfaces that its row owns. Each writer passes its arguments through as_array, so
 * a set, a tween and a replace share the same limits and column order. The replace and the layer
 * draw meet through cells of the row: the start step supplies a surface and raises snap_pending,
 * the draw copies the application surface while that flag is up, and a later step writes the new
 * values and lowers it. The old picture is caught only if a draw falls between those two steps.
 */
#include "engine/stage/perspective.hpp"

#include <algorithm>
#include <array>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/motion_actions.hpp"
#include "engine/motion/motion_clock.hpp"
#include "engine/motion/shader.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

using platform::Handle;
namespace gfx = platform::gfx;
namespace pc = col::persp;

// The seven values and their start columns, in one order.
struct Values {
  // The public functions take x, y before the offsets and rot before strength, so callers reorder
  // their arguments when they fill this.
  double xoffset, yoffset, x, y, zoom, strength, rot;
};
// Index i must mean the same value here, in start_columns and in the result of as_array, because
// the loops below pair them by index alone.
constexpr std::array<int, 7> value_columns{pc::persp_xoffset, pc::persp_yoffset,  col::x,  col::y,
                                           pc::persp_zoom,    pc::persp_strength, col::rot};
constexpr std::array<int, 7> start_columns{
    pc::persp_xoffset_start, pc::persp_yoffset_start,  col::x_start,  col::y_start,
    pc::persp_zoom_start,    pc::persp_strength_start, col::rot_start};

// Limits apply to the target, before it is stored or tweened toward: a zoom of 0 becomes 0.005 and
// a strength of -2 becomes 0.
std::array<double, 7> as_array(const Values& v) {
  return {v.xoffset, v.yoffset, v.x, v.y, std::max(0.005, v.zoom), std::max(0.0, v.strength), v.rot};
}

// Gives -1 without a script object, a table or a first row, so callers test for a negative handle
// before touching row 0.
Handle table_of_caller() {
  const ScriptState* s = self_state();
  if (!s || !platform::grid_exists(s->ds_perspective) || platform::grid_height(s->ds_perspective) < 1)
    return -1;
  return s->ds_perspective;
}

// Has to run before write_values, which overwrites the values copied here.
void record_starts(Handle t, int row) {
  for (std::size_t i = 0; i < 7; ++i) set_cell(t, start_columns[i], row, cell(t, value_columns[i], row));
}

void write_values(Handle t, int row, const std::array<double, 7>& v) {
  for (std::size_t i = 0; i < 7; ++i) set_cell(t, value_columns[i], row, v[i]);
}

// The cell ends at -1 whether or not there was a surface to free, so a repeated call frees nothing
// twice.
void free_cell_surface(Handle t, int column, int row) {
  int s = cell_handle(t, column, row);
  if (s > 0) gfx::surface_free(s);  // a lost surface too: it still holds its slot
  set_cell(t, column, row, -1);
}

// Hands the stored handle out even when the answer is false, which lets the caller free a lost
// surface.
bool surface_ok(Handle t, int column, int row, int& surface) {
  surface = cell_handle(t, column, row);
  return surface >= 0 && gfx::surface_exists(surface);
}

}  // namespace

void orvik_perspective_modify_direct(double x, double y, double xoffset, double yoffset, double zoom,
                                     double rot, double strength) {
  const Handle t = table_of_caller();
  if (t < 0) return;
  record_starts(t, 0);
  write_values(t, 0, as_array({xoffset, yoffset, x, y, zoom, strength, rot}));
}

void orvik_perspective_modify_pos(double x, double y, double xoffset, double yoffset, double zoom, double rot,
                                  double strength, double duration, double ease) {
  const std::array<double, 7> target = as_array({xoffset, yoffset, x, y, zoom, strength, rot});
  std::array<TweenValue, 7> values{};
  for (std::size_t i = 0; i < 7; ++i) values[i] = {value_columns[i], start_columns[i], target[i], false};
  ModifySpec spec;
  spec.values = values;
  spec.duration = duration;
  spec.ease = ease;
  entity_modify(motion_perspective_kind(), 0, spec);
}

void orvik_perspective_replace(double x, double y, double xoffset, double yoffset, double zoom, double rot,
                               double strength, double duration, double ease) {
  EntityAction a = entity_action_begin(motion_perspective_kind());
  if (!a) return;
  const std::array<double, 7> target = as_array({xoffset, yoffset, x, y, zoom, strength, rot});
  if (a.start()) {
    if (!entity_target_name(a, 0)) return;
    const Handle t = a.table();
    const int row = entity_target_row(a, 0);
    record_starts(t, row);
    // A jump runs the event in one step: the values apply now, with nothing to fade.
    if (sys_event_skip() == 1) {
      write_values(t, row, target);
      set_cell(t, col::modify_time, row, std::max(0.0, duration));
      entity_target_finish(a, 0);
      entity_complete_if_done(a);
      return;
    }
    entity_timer_start(a, 0, duration, col::modify_time);
    int snap = -1;
    // A snapshot surface that still exists, as when an earlier replace is not yet over, is used
    // again; otherwise one of the application surface's size is made, at least 1 x 1.
    if (!surface_ok(t, pc::snap_surf, row, snap)) {
      const int app = gfx::application_surface();
      const int w = std::max(1, gfx::surface_get_width(app)), h = std::max(1, gfx::surface_get_height(app));
      if (snap > 0) gfx::surface_free(snap);  // lost
      set_cell(t, pc::snap_surf, row, gfx::surface_create(w, h));
    }
    set_cell(t, pc::snap_alpha, row, 1);
    set_cell(t, pc::snap_pending, row, 1);
    // The values stay as they were in this step, so the next draw still shows the old camera and
    // the snapshot can hold it.
    return;
  }
  // During a hold neither the values nor the timer move, and an armed snapshot stays armed.
  if (entity_hold()) return;
  const int row = entity_target_row(a, 0);
  if (row >= 0 && !entity_target_done(a, 0)) {
    const Handle t = a.table();
    // Lowering the flag stops the copying, so the snapshot keeps the old picture while the camera
    // beneath it already has the new values.
    if (cell(t, pc::snap_pending, row) == 1) {
      write_values(t, row, target);
      set_cell(t, pc::snap_pending, row, 0);
    }
    TimerStep s = entity_timer_step(a, 0, duration, ease, col::modify_time);
    if (s.finished) {
      set_cell(t, pc::snap_alpha, row, 0);
      set_cell(t, pc::snap_pending, row, 0);
      free_cell_surface(t, pc::snap_surf, row);
    } else if (s.running) {
      // At s.t = 0.25 the snapshot still covers the new view with alpha 0.75.
      set_cell(t, pc::snap_alpha, row, 1 - s.t);
    }
  }
  entity_complete_if_done(a);
}

void sys_layer_draw_perspective() {
  const ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  const Handle t = table_of_caller();
  if (t < 0) return;
  const int app = gfx::application_surface();

  int snap = -1;
  if (surface_ok(t, pc::snap_surf, 0, snap)) {
    // The copy comes before the snapshot is drawn, so it holds the frame so far and not an older
    // snapshot laid over it.
    if (cell(t, pc::snap_pending, 0) == 1 && gfx::surface_exists(app)) gfx::surface_copy(snap, 0, 0, app);
    gfx::draw_surface_ext(snap, s->room_xoffset, s->room_yoffset, 1, 1, 0, gfx::c_white,
                          cell(t, pc::snap_alpha, 0));
  }

  int pass = -1;
  if (sys_shader_exists(cell(t, col::shader, 0)) == 1) {
    bool draw = true;
    const int w = std::max(1, gfx::surface_get_width(app)), h = std::max(1, gfx::surface_get_height(app));
    if (!surface_ok(t, pc::shader_surf, 0, pass)) {
      if (pass > 0) gfx::surface_free(pass);  // lost
      pass = gfx::surface_create(w, h);
      set_cell(t, pc::shader_surf, 0, pass);
      // In the frame that makes the surface it is only filled; the shaded picture appears from the
      // next draw on.
      draw = false;
    } else if (gfx::surface_get_width(pass) != w || gfx::surface_get_height(pass) != h) {
      gfx::surface_resize(pass, w, h);
    }
    if (pass >= 0 && gfx::surface_exists(pass)) {
      // Taken after the snapshot was drawn, so the shader also works on a fade in progress.
      if (gfx::surface_exists(app)) gfx::surface_copy(pass, 0, 0, app);
      if (draw) {
        sys_shader_perform(t, 0);
        gfx::draw_surface_stretched(pass, s->room_xoffset, s->room_yoffset, dp_width, dp_height);
        gfx::shader_reset();
      }
    }
  } else if (surface_ok(t, pc::shader_surf, 0, pass)) {
    // Without a usable shader the full-size surface has no use and is given back.
    free_cell_surface(t, pc::shader_surf, 0);
  }
}

}  // namespace orvik
