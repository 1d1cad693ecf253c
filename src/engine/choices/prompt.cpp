/*
 * Creates, replaces, moves, recolours and removes prompts, each a table row with a wait, an active
 * and an auto sprite, one of which is picked by the row's state. The create, replace and modify
 * calls are built to be repeated on each Step: entity_action_begin tells whether the action has
 * work, the start branch writes the row and its start values, and the part below it advances the
 * timers until the action is complete. The start values must be written first, as the easing reads
 * them back from the row. Destroying and direct changes are left whole to the shared entity
 * functions.
 */
#include "engine/choices/prompt.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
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

EntityKind prompt_kind() {
  return entity_kind(TableKind::prompt);
}

// The three sprites, with the wait sprite giving the size, origin and frames.
void set_sprites(Handle t, int row, int wait_sprite, int active_sprite, int auto_sprite) {
  grid_set(t, col::prompt::auto_sprite, row, auto_sprite);
  grid_set(t, col::prompt::wait_sprite, row, wait_sprite);
  grid_set(t, col::prompt::active_sprite, row, active_sprite);
  grid_set(t, col::width, row, gfx::sprite_get_width(wait_sprite));
  grid_set(t, col::height, row, gfx::sprite_get_height(wait_sprite));
  // Frame and state start over with the new sprites, so replace() has to read the old state before
  // it calls this.
  grid_set(t, col::frame, row, 0);
  grid_set(t, col::frame_count, row, gfx::sprite_get_number(wait_sprite));
  grid_set(t, col::prompt::prompt_state, row, prompt_wait);
}

// Returns -1 when no row was added, and both create forms pass that on to entity_create_finish.
// The trigger starts as `all`; the extended form overwrites it.
int create_row(EntityAction& a, const Value& id, int wait_sprite, int active_sprite, int auto_sprite,
               double x, double y, double z) {
  int row = entity_append_row(a, id);
  if (row < 0) return -1;
  Handle t = a.table();
  set_sprites(t, row, wait_sprite, active_sprite, auto_sprite);
  grid_set(t, col::xorig, row, gfx::sprite_get_xoffset(wait_sprite));
  grid_set(t, col::yorig, row, gfx::sprite_get_yoffset(wait_sprite));
  grid_set(t, col::x, row, x);
  grid_set(t, col::y, row, y);
  grid_set(t, col::z, row, z);
  grid_set(t, col::prompt::trigger, row, all);
  grid_set(t, col::prompt::fade_sprite, row, -1);
  // -1 marks these cells as empty. replace() frees def_surf when it is 0 or above, so a 0 left
  // here would be taken for a surface.
  for (int c : {col::shader_float_grid, col::shader_matrix_grid, col::shader_sampler_grid,
                col::def_point_grid, col::def_surf, col::def_fade_surf})
    grid_set(t, c, row, -1);
  return row;
}

// A set trigger pointer is also what turns on the origin and scaling arguments; the plain form
// leaves them at 0.
struct ReplaceArgs {
  const Value* trigger;  // nullptr: the plain form
  int wait_sprite, active_sprite, auto_sprite;
  double xorig, yorig, scaling;
  double duration, ease;
};

// Works on one prompt, found by name. The new sprites are in place from the first Step, while the
// old image is kept in fade_sprite until the timer ends.
void replace(const Value& id, const ReplaceArgs& r) {
  EntityAction a = entity_action_begin(prompt_kind());
  if (!a) return;
  bool ext = r.trigger != nullptr;
  if (a.start()) {
    if (!entity_target_name(a, id)) return;
    Handle t = a.table();
    int row = entity_target_row(a, 0);
    if (num(t, col::def_surf, row) >= 0) entity_free_surface_cell(t, col::def_surf, row);
    // The old state picks the image that fades out: a prompt in the active state hands over its
    // old active sprite. This must be read before set_sprites, which overwrites both the sprites
    // and the state.
    double state = num(t, col::prompt::prompt_state, row);
    int shown = state == prompt_auto     ? col::prompt::auto_sprite
                : state == prompt_active ? col::prompt::active_sprite
                                         : col::prompt::wait_sprite;
    // A state that showed nothing leaves no outgoing image.
    double outgoing = num(t, shown, row);
    grid_set(t, col::prompt::fade_sprite, row,
             gfx::sprite_exists(static_cast<int>(outgoing)) ? outgoing : -1);
    set_sprites(t, row, r.wait_sprite, r.active_sprite, r.auto_sprite);
    // A trigger of -1 keeps the one the prompt already has.
    if (ext && !(*r.trigger == Value(-1))) grid_set(t, col::prompt::trigger, row, *r.trigger);
    entity_replace_start(a, ext, r.duration);
  }
  // Stands after the start branch, so the set-up is done even on a Step that is held and no timer
  // moves.
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  // A missing row is not stepped, yet the completion check at the end still runs.
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    // The origin follows the wait sprite; the scaling modes measure the auto sprite.
    int measured = ext ? r.auto_sprite : r.wait_sprite;
    TimerStep step = entity_replace_step(
        a, entity_replace_targets(t, row, measured, ext, r.xorig, r.yorig, r.scaling), r.duration, r.ease);
    if (step.finished) {
      grid_set(t, col::prompt::fade_sprite, row, -1);
      if (sys_event_skip() != 1) entity_free_surface_cell(t, col::def_fade_surf, row);
    }
  }
  entity_complete_if_done(a);
}

// The two flags choose which group of values is changed; a group that is off keeps its values in
// the row, and its fields here are not read.
struct ModifyArgs {
  bool place = false;  // x, y, z, scales and rotation
  double x = 0, y = 0, z = 0, xscale = 1, yscale = 1, rot = 0;
  bool colours = false;
  double col[4] = {0, 0, 0, 0};
  double alpha = 1;
  double duration = 0, ease = 1;
};

// Where the prompt's origin stood at its last draw, in the frame of x and y. A prompt that
// followed a text starts its move from there.
void record_place_start(Handle t, int row, const ScriptState* s) {
  double sx = num(t, col::drawn_xscale, row), sy = num(t, col::drawn_yscale, row);
  double r = num(t, col::drawn_rot, row);
  // Finds the origin from the drawn corner: its distance from the trimmed edge, scaled, then
  // turned by the drawn rotation. With drawn_x 300, a room offset of 100, xorig 40, left 0, scale
  // 2 and no rotation, ox is 80 and x_start is 300 - 100 + 80 = 280.
  double ox = num(t, col::xorig, row) * sx - num(t, col::left, row) * sx;
  double oy = num(t, col::yorig, row) * sy - num(t, col::top, row) * sy;
  double vx = s ? s->room_xoffset : 0, vy = s ? s->room_yoffset : 0;
  grid_set(t, col::x_start, row, num(t, col::drawn_x, row) - vx + point_rot_x(ox, oy, r));
  grid_set(t, col::y_start, row, num(t, col::drawn_y, row) - vy + point_rot_y(ox, oy, r));
  // Scale and rotation start from the row's own values, unlike the position, which comes from the
  // last draw.
  grid_set(t, col::xscale_start, row, num(t, col::xscale, row));
  grid_set(t, col::yscale_start, row, num(t, col::yscale, row));
  grid_set(t, col::rot_start, row, num(t, col::rot, row));
}

// Shared by the three timed modify forms, and able to act on several prompts at once when the id
// stands for more than one. Each target has its own timer, and the action completes when they are
// done.
void modify(const Value& id, const ModifyArgs& m) {
  EntityAction a = entity_action_begin(prompt_kind());
  if (!a) return;
  bool attach = m.x == pos_auto || m.y == pos_auto;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    Handle t = a.table();
    ScriptState* s = self_state();
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      int row = entity_target_row(a, n);
      if (m.place) {
        record_place_start(t, row, s);
        // One automatic coordinate is enough to make both automatic. That takes effect at the
        // start of the move, so the position is not eased below; scale and rotation still are.
        if (attach) {
          grid_set(t, col::x, row, pos_auto);
          grid_set(t, col::y, row, pos_auto);
        }
        // Depth changes at once and is not eased.
        grid_set(t, col::z, row, m.z);
      }
      if (m.colours) {
        // Relies on the four colour columns lying next to each other, in the current, start and
        // base groups alike.
        for (int c = 0; c < 4; ++c) grid_set(t, col::col1_start + c, row, num(t, col::col1 + c, row));
        grid_set(t, col::alpha_start, row, num(t, col::alpha, row));
      }
      entity_timer_start(a, n, m.duration, col::modify_time);
    }
    // For `all` every row now has the same z and keeps its place.
    if (m.place && !(id == Value(all))) {
      // The new z can move the row, so the lookup cache is cleared and the loop below asks for row
      // numbers again instead of using those from the start branch.
      table_sort(TableKind::prompt, t);
      sys_lookup_cache_clear();
    }
  }
  if (entity_hold()) return;
  Handle t = a.table();
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    int row = entity_target_row(a, n);
    if (row < 0 || entity_target_done(a, n)) continue;
    TimerStep step = entity_timer_step(a, n, m.duration, m.ease, col::modify_time);
    if (!step.running) continue;
    // The last Step writes the exact targets, so no rounding remainder of the easing stays in the
    // row.
    if (step.finished) {
      if (m.place) {
        grid_set(t, col::x, row, m.x);
        grid_set(t, col::y, row, m.y);
        grid_set(t, col::xscale, row, m.xscale);
        grid_set(t, col::yscale, row, m.yscale);
        grid_set(t, col::rot, row, m.rot);
      }
      if (m.colours) {
        for (int c = 0; c < 4; ++c) {
          grid_set(t, col::col1 + c, row, m.col[c]);
          // The base colours are set at the end alone; during the ease just the current colours
          // change.
          grid_set(t, col::anim_base_col1 + c, row, m.col[c]);
        }
        grid_set(t, col::alpha, row, m.alpha);
      }
      continue;
    }
    // Eases from the stored start and not from the current value, so Steps do not add up: from 100
    // to 200, a step.t of 0.25 gives 125.
    auto ease_to = [&](int c, int start, double target) {
      grid_set(t, c, row, entity_lerp(num(t, start, row), target, step.t));
    };
    if (m.place) {
      if (!attach) {
        ease_to(col::x, col::x_start, m.x);
        ease_to(col::y, col::y_start, m.y);
      }
      ease_to(col::xscale, col::xscale_start, m.xscale);
      ease_to(col::yscale, col::yscale_start, m.yscale);
      ease_to(col::rot, col::rot_start, m.rot);
    }
    if (m.colours) {
      // A colour packs its channels into one number, so it goes through entity_blend_colour;
      // easing the plain number would mix the channels.
      for (int c = 0; c < 4; ++c)
        grid_set(t, col::col1 + c, row,
                 entity_blend_colour(num(t, col::col1_start + c, row), m.col[c], step.t));
      ease_to(col::alpha, col::alpha_start, m.alpha);
    }
  }
  entity_complete_if_done(a);
}

}  // namespace

// The row is added on the start Step, and entity_create_step then runs on that same Step as well
// as on later ones.
void orvik_prompt_create(const Value& id, int wait_sprite, int active_sprite, int auto_sprite, double x,
                         double y, double z, KeyScript transition, double duration, double ease) {
  EntityAction a = entity_action_begin(prompt_kind());
  if (!a) return;
  if (a.start())
    entity_create_finish(a, create_row(a, id, wait_sprite, active_sprite, auto_sprite, x, y, z),
                         transition.handle, duration);
  entity_create_step(a, ease);
}

void orvik_prompt_create_ext(const Value& id, const Value& trigger, int wait_sprite, int active_sprite,
                             int auto_sprite, double xorig, double yorig, double x, double y, double z,
                             double scaling, KeyScript transition, double duration, double ease) {
  EntityAction a = entity_action_begin(prompt_kind());
  if (!a) return;
  if (a.start()) {
    int row = create_row(a, id, wait_sprite, active_sprite, auto_sprite, x, y, z);
    // Without a row there is nothing to write to, but the finish call below must still hear of the
    // failure.
    if (row >= 0) {
      Handle t = a.table();
      grid_set(t, col::prompt::trigger, row, trigger);
      sys_orig_init(t, row, xorig, yorig);
      sys_scale_init(t, row, dp_width, dp_height, dp_width_init, dp_height_init, scaling);
    }
    entity_create_finish(a, row, transition.handle, duration);
  }
  entity_create_step(a, ease);
}

// No trigger is passed, so the prompt keeps the one it has and replace() takes the plain path.
void orvik_prompt_replace(const Value& id, int wait_sprite, int active_sprite, int auto_sprite,
                          double duration, double ease) {
  replace(id, {nullptr, wait_sprite, active_sprite, auto_sprite, 0, 0, 0, duration, ease});
}

void orvik_prompt_replace_ext(const Value& id, const Value& trigger, int wait_sprite, int active_sprite,
                              int auto_sprite, double xorig, double yorig, double scaling, double duration,
                              double ease) {
  replace(id, {&trigger, wait_sprite, active_sprite, auto_sprite, xorig, yorig, scaling, duration, ease});
}

// One scale serves both axes, and the colours and alpha are left alone.
void orvik_prompt_modify_pos(const Value& id, double x, double y, double z, double scale, double rot,
                             double duration, double ease) {
  ModifyArgs m;
  m.place = true;
  m.x = x;
  m.y = y;
  m.z = z;
  m.xscale = m.yscale = scale;
  m.rot = rot;
  m.duration = duration;
  m.ease = ease;
  modify(id, m);
}

void orvik_prompt_modify_ext(const Value& id, double x, double y, double z, double xscale, double yscale,
                             double rot, double col1, double col2, double col3, double col4, double alpha,
                             double duration, double ease) {
  ModifyArgs m;
  m.place = true;
  m.x = x;
  m.y = y;
  m.z = z;
  m.xscale = xscale;
  m.yscale = yscale;
  m.rot = rot;
  m.colours = true;
  m.col[0] = col1;
  m.col[1] = col2;
  m.col[2] = col3;
  m.col[3] = col4;
  m.alpha = alpha;
  m.duration = duration;
  m.ease = ease;
  modify(id, m);
}

// Leaves the place flag off, so position, depth and row order stay as they are and no sort is
// needed.
void orvik_prompt_modify_style(const Value& id, double col1, double col2, double col3, double col4,
                               double alpha, double duration, double ease) {
  ModifyArgs m;
  m.colours = true;
  m.col[0] = col1;
  m.col[1] = col2;
  m.col[2] = col3;
  m.col[3] = col4;
  m.alpha = alpha;
  m.duration = duration;
  m.ease = ease;
  modify(id, m);
}

void orvik_prompt_destroy(const Value& id, KeyScript transition, double duration, double ease) {
  entity_destroy(prompt_kind(), id, transition.handle, duration, ease);
}

// Takes no duration and begins no action here: the values go straight to the entity function.
void orvik_prompt_modify_direct(const Value& id, double x, double y, double z, double xscale, double yscale,
                                double rot) {
  entity_modify_direct(prompt_kind(), id, x, y, z, xscale, yscale, rot);
}

}  // namespace orvik
