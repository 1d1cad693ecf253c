/*
 * Makes, plays, draws and removes the emote rows, with the script object's table as the meeting
 * point. A create or destroy action is run again until it ends: its first pass sets up the tracked
 * rows, and later passes look at each row's cycle_done flag and delete the row once it is set.
 * That flag is raised by the draw pass, which advances the frames, or by a fast-forward. An action
 * that waits ends when none of its tracked rows is left, so without draws or a skip it would go on
 * waiting.
 */
#include "engine/characters/emote.hpp"

#include <cmath>

#include "engine/characters/characters.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/stage/scene_renderer.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

// The seconds a non-animating emote has shown in its current cycle; emotes have no replace.
constexpr int still_time = col::replace_time;
constexpr double still_cycle = 1;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// With ext false, create reads none of the fields after it, and the row keeps the origin of its
// sprite and the scale, rotation, colours and alpha it was appended with.
struct Look {
  bool ext;
  double xorig, yorig, xscale, yscale, rot, c1, c2, c3, c4, alpha;
};

// Deletes the n-th tracked row when its cycle is done (ended now under a fast-forward).
void take_if_done(EntityAction& a, int n) {
  // The row number is looked up again on each call, because a sort or the deletion of another row
  // moves rows; a negative number means the emote has already gone.
  int row = entity_target_row(a, n);
  if (row < 0) return;
  Handle t = a.table();
  // Setting the flag here lets the test below pass in the same call, so a skipped emote goes
  // without waiting for a draw.
  if (sys_action_skip() == 1) grid_set(t, col::emote::cycle_done, row, 1);
  if (num(t, col::emote::cycle_done, row) != 1) return;
  // The handle returned by the delete replaces the kind's table at once, and the local handle is
  // not used after it.
  a.kind.table.set(sys_grid_delete(t, row));
}

// An action that tracks no rows counts as finished, since the loop then finds nothing still
// present.
bool all_gone(const EntityAction& a) {
  for (int n = 0; n < entity_target_count(a); ++n)
    if (entity_target_row(a, n) >= 0) return false;
  return true;
}

// The first pass builds the row and falls through to the wait below, so under a fast-forward a
// one-shot emote can be made, deleted and completed in a single call.
void create(const Value& id, int sprite, double x, double y, double z, const Look& look, double loop) {
  EntityAction a = entity_action_begin(entity_kind(TableKind::emote));
  if (!a) return;
  bool looping = loop == 1;
  if (a.start()) {
    int row = entity_append_row(a, id);
    Handle t = a.table();
    // Without a row there is nothing to wait for, so the action is ended here rather than left to
    // hold its event.
    if (row < 0) {
      sys_action_term();
      return;
    }
    grid_set(t, col::sprite, row, sprite);
    grid_set(t, col::width, row, gfx::sprite_get_width(sprite));
    grid_set(t, col::height, row, gfx::sprite_get_height(sprite));
    grid_set(t, col::xorig, row, gfx::sprite_get_xoffset(sprite));
    grid_set(t, col::yorig, row, gfx::sprite_get_yoffset(sprite));
    if (look.ext) {
      // Runs once the sprite, its size and its own origin are in the row; the plain create leaves
      // that sprite origin in force.
      sys_orig_init(t, row, look.xorig, look.yorig);
      grid_set(t, col::xscale, row, look.xscale);
      grid_set(t, col::yscale, row, look.yscale);
      grid_set(t, col::rot, row, look.rot);
      grid_set(t, col::col1, row, look.c1);
      grid_set(t, col::col2, row, look.c2);
      grid_set(t, col::col3, row, look.c3);
      grid_set(t, col::col4, row, look.c4);
      grid_set(t, col::alpha, row, look.alpha);
    }
    grid_set(t, col::x, row, x);
    grid_set(t, col::y, row, y);
    grid_set(t, col::z, row, z);
    grid_set(t, col::frame, row, 0);
    grid_set(t, col::frame_count, row, gfx::sprite_get_number(sprite));
    // Starts at 0 so that the one-shot wait sees only a cycle played by this row.
    grid_set(t, col::emote::cycle_done, row, 0);
    // The offset scales of an emote stay 0, so the seeded scale is 0 until the first draw.
    grid_set(t, col::drawn_width, row, num(t, col::width, row));
    grid_set(t, col::drawn_height, row, num(t, col::height, row));
    grid_set(t, col::drawn_x, row, x);
    grid_set(t, col::drawn_y, row, y);
    // Followed by identity: an older emote of the same id is never taken for this one.
    sys_action_track_row(t, row);
    // The sort may move the new row, so it comes after the last use of the row number; later
    // passes find the row through its tracking.
    table_sort(TableKind::emote, t);
    // A looping emote ends its action but keeps its row, which then stays until a destroy takes
    // it.
    if (looping) {
      sys_action_term();
      return;
    }
  }
  if (looping || entity_hold()) return;
  take_if_done(a, 0);
  if (all_gone(a)) sys_action_term();
}

}  // namespace

void orvik_emote_create(const Value& id, int sprite, double x, double y, double z, double loop) {
  // The leading false makes the rest of the look unused.
  create(id, sprite, x, y, z, {false, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}, loop);
}

void orvik_emote_create_ext(const Value& id, int sprite, double xorig, double yorig, double x, double y,
                            double z, double xscale, double yscale, double rot, double col1, double col2,
                            double col3, double col4, double alpha, double loop) {
  create(id, sprite, x, y, z, {true, xorig, yorig, xscale, yscale, rot, col1, col2, col3, col4, alpha}, loop);
}

void orvik_emote_destroy(const Value& id, double wait) {
  EntityAction a = entity_action_begin(entity_kind(TableKind::emote));
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    // The flag stays at 1 after the first finished cycle, so a looping emote that has played three
    // cycles would go at once. Clearing it makes the destroy wait for the end of the cycle now
    // playing.
    if (wait == wait_cycle) {
      for (int n = entity_target_count(a) - 1; n >= 0; --n) {
        int row = entity_target_row(a, n);
        if (row >= 0) grid_set(a.table(), col::emote::cycle_done, row, 0);
      }
    }
  }
  if (entity_hold()) return;
  // For a wait other than wait_cycle the flags were left alone, so rows that have finished a cycle
  // go in this very pass and the rest on a later one.
  for (int n = entity_target_count(a) - 1; n >= 0; --n) take_if_done(a, n);
  if (all_gone(a)) sys_action_term();
}

namespace {

// Advances each row, stores where it lands on the emote plane and draws it. It also raises the
// flags on which the create and destroy actions wait.
void draw_emotes() {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  Handle t = s->ds_emote;
  if (!platform::grid_exists(t)) return;
  const PerspectiveValues& pv = sys_perspective_values();
  LayerPlacement layer;
  layer.view = {s->room_xoffset, s->room_yoffset};
  layer.centre = {pv.per_width, pv.per_height};
  layer.camera = {pv.per_x, pv.per_y};
  layer.offset = {pv.per_xoffset, pv.per_yoffset};
  layer.rot = pv.per_rot;
  layer.strength = pv.per_strength_emote;
  layer.zoom = pv.per_zoom_emote;
  for (int row = 0; row < platform::grid_height(t); ++row) {
    if (grid_get(t, col::name, row) == Value(-1)) continue;
    int sprite = static_cast<int>(num(t, col::sprite, row));
    // Read before the advance and used for the draw below, so a new emote shows frame 0 first and
    // the advanced frame appears on the next draw.
    double f = num(t, col::frame, row);
    double count = num(t, col::frame_count, row);
    double speed = sprite_get_speed_real(sprite);
    // A pause stops both clocks but not the drawing, so the emote stays on screen at its current
    // frame.
    if (ov_pause != 1) {
      if (speed != 0) {
        grid_set(t, col::frame, row, f + speed * s->time_offset);
      } else {
        double shown = num(t, still_time, row) + s->time_frame;
        if (shown >= still_cycle) {
          // Taking off one cycle instead of setting 0 keeps the excess: 0.95 s shown plus a 0.1 s
          // frame gives 1.05, and 0.05 is carried into the next cycle.
          shown -= still_cycle;
          grid_set(t, col::emote::cycle_done, row, 1);
        }
        grid_set(t, still_time, row, shown);
      }
    }
    // The wrap keeps the fraction too. With 8 frames, 7.9 plus a step of 0.3 gives 8.2, which
    // becomes 0.2 and marks the cycle done.
    if (num(t, col::frame, row) > count) {
      grid_set(t, col::frame, row, num(t, col::frame, row) - count);
      grid_set(t, col::emote::cycle_done, row, 1);
    }
    RowPose pose;
    pose.pos = {num(t, col::x, row), num(t, col::y, row)};
    pose.z = num(t, col::z, row);
    pose.xscale = num(t, col::xscale, row);
    pose.yscale = num(t, col::yscale, row);
    pose.rot = num(t, col::rot, row);
    pose.origin = {num(t, col::xorig, row), num(t, col::yorig, row)};
    Placed p = place_in_perspective(layer, pose);
    double w = num(t, col::width, row), h = num(t, col::height, row);
    // The placement is written back, replacing the seeds from the create, so the row holds the
    // size, position, scale and rotation it was last drawn with.
    grid_set(t, col::drawn_width, row, w);
    grid_set(t, col::drawn_height, row, h);
    grid_set(t, col::drawn_x, row, p.drawn.x);
    grid_set(t, col::drawn_y, row, p.drawn.y);
    grid_set(t, col::drawn_xscale, row, p.xscale);
    grid_set(t, col::drawn_yscale, row, p.yscale);
    grid_set(t, col::drawn_rot, row, p.rot);
    auto c = [&](int column) {
      // Only the low 24 bits are kept, which also brings a negative value into range: -1 becomes
      // 0xFFFFFF.
      return static_cast<int>(static_cast<long long>(num(t, column, row)) & 0xFFFFFF);
    };
    gfx::draw_sprite_general(sprite, f, 0, 0, w, h, p.drawn.x, p.drawn.y, p.xscale, p.yscale, p.rot,
                             c(col::col1), c(col::col2), c(col::col3), c(col::col4), num(t, col::alpha, row));
  }
}

}  // namespace

void sys_layer_draw_emote() {
  draw_emotes();
}

// The legacy level draws emotes exactly as the others do.
void sys_layer_draw_emote_legacy() {
  draw_emotes();
}

}  // namespace orvik
