/*
 * Plays entry and exit transitions on entity rows by blending ten pose values between the keyframe
 * blocks of a script. sys_trans_init must run first: it fills the row's columns, and
 * sys_trans_perform then moves the row one step per call until it returns 0. Scripts read the
 * row's size, scale and rotation from the shared keyframe_vars and write a pose into the shared
 * trans_outputs, so both are refilled before a script is run. An entry climbs from block 0 to the
 * rest pose; an exit goes from rest down to block 0, so one script serves both.
 */
#include "engine/motion/transitions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/keyframes.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;

// The ten current columns and their start columns, in the order of the outputs.
constexpr int value_count = 10;
// Same order as outputs_array: only the two scales (6 and 7) and alpha (9) rest at 1.
constexpr std::array<double, value_count> rest = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1};

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

std::array<double, value_count> outputs_array(const TransOutputs& o) {
  return {o.trans_left, o.trans_top,    o.trans_width,  o.trans_height, o.trans_x,
          o.trans_y,    o.trans_xscale, o.trans_yscale, o.trans_rot,    o.trans_alpha};
}

// Resets trans_ease as well, so the easing one block chose does not carry over to another.
void outputs_to_rest(TransOutputs& o) {
  o = TransOutputs{};
}

void inputs_from_row(Handle t, int r) {
  KeyframeVars& k = keyframe_vars();
  k.input_width = num(t, col::width, r);
  k.input_height = num(t, col::height, r);
  k.input_x = num(t, col::x, r);
  k.input_y = num(t, col::y, r);
  // The display scaling is multiplied in, so slide distances match the size at which the row is
  // drawn.
  k.input_xscale = num(t, col::xscale, r) * num(t, col::offset_xscale, r);
  k.input_yscale = num(t, col::yscale, r) * num(t, col::offset_yscale, r);
  k.input_rot = num(t, col::rot, r);
}

// The four crop values keep at least one column and one row of the part; a part of size 0
// (or less) keeps 0 instead of an empty range.
std::array<double, value_count> clamp_crop(std::array<double, value_count> v, double w, double h) {
  // For a width of 200, left stays within 0 to 199 and the width change within -199 to 0. The wipe
  // scripts ask for the full 200 and rely on this limit.
  double wmax = std::max(0.0, w - 1), hmax = std::max(0.0, h - 1);
  v[0] = std::clamp(v[0], 0.0, wmax);
  v[1] = std::clamp(v[1], 0.0, hmax);
  v[2] = std::clamp(v[2], -wmax, 0.0);
  v[3] = std::clamp(v[3], -hmax, 0.0);
  return v;
}

// The current columns, like the start columns, must lie side by side in the order of
// outputs_array, since both are reached by adding an index.
void write_current(Handle t, int r, const std::array<double, value_count>& v) {
  for (int i = 0; i < value_count; ++i) grid_set(t, col::trans_left_cur + i, r, v[i]);
}

void current_to_start(Handle t, int r) {
  for (int i = 0; i < value_count; ++i)
    grid_set(t, col::trans_left_start + i, r, grid_get(t, col::trans_left_cur + i, r));
}

// Width and height of the rotated, scaled bounding box of the row given to the script.
double box_width() {
  const KeyframeVars& k = keyframe_vars();
  double a = k.input_rot * std::numbers::pi / 180;
  return std::abs(k.input_width * k.input_xscale * std::cos(a)) +
         std::abs(k.input_height * k.input_yscale * std::sin(a));
}

double box_height() {
  const KeyframeVars& k = keyframe_vars();
  double a = k.input_rot * std::numbers::pi / 180;
  return std::abs(k.input_height * k.input_yscale * std::cos(a)) +
         std::abs(k.input_width * k.input_xscale * std::sin(a));
}

}  // namespace

TransOutputs& trans_outputs() {
  static TransOutputs outputs;
  return outputs;
}

void sys_trans_init(Handle table, int row, double script, double duration, double direction) {
  if (!platform::grid_exists(table) || row < 0 || row >= platform::grid_height(table)) return;
  for (int i = 0; i < value_count; ++i) {
    grid_set(table, col::trans_left_start + i, row, rest[i]);
    grid_set(table, col::trans_left_cur + i, row, rest[i]);
  }
  grid_set(table, col::trans_time, row, 0);
  // In this column -1 marks a finished transition, which the perform step ignores. A caller's -1
  // is stored as -4 so that the row still gets its one closing step.
  grid_set(table, col::trans_script, row, script == -1 ? -4.0 : script);
  grid_set(table, col::trans_keyframe, row, 0);
  grid_set(table, col::trans_duration, row, std::max(0.01, duration));
  grid_set(table, col::trans_exit, row, direction);
  if (!keyframe_script_exists(script)) return;

  // Block 0 is the pose an entry comes from, so it becomes both the current and the start pose,
  // and keyframe 1 is the first target. An exit keeps the rest pose as its start and heads for the
  // last block.
  if (direction == trans_dir_in) {
    TransOutputs& o = trans_outputs();
    outputs_to_rest(o);
    inputs_from_row(table, row);
    keyframe_run(script, 0);
    grid_set(table, col::trans_keyframe, row, 1);
    const KeyframeVars& k = keyframe_vars();
    write_current(table, row, clamp_crop(outputs_array(o), k.input_width, k.input_height));
    current_to_start(table, row);
  } else {
    grid_set(table, col::trans_keyframe, row, keyframe_last_block(script));
  }
}

int sys_trans_perform_at(Handle table, int row, double ease, double time_frame, bool skip) {
  if (!platform::grid_exists(table) || row < 0 || row >= platform::grid_height(table)) return 0;
  double script = num(table, col::trans_script, row);
  if (script == -1) return 0;

  TransOutputs& o = trans_outputs();
  outputs_to_rest(o);
  KeyframeVars& k = keyframe_vars();
  k.keyframe_count = 0;
  inputs_from_row(table, row);

  double duration = num(table, col::trans_duration, row);
  double keyframe_index = num(table, col::trans_keyframe, row);
  bool playable = keyframe_script_exists(script);
  double segment = duration;
  if (playable) {
    keyframe_run(script, to_index(keyframe_index));
    // After a run keyframe_id is the index of the last block, not the number of blocks, hence the
    // + 1 when the duration is divided.
    k.keyframe_count = k.keyframe_id;
    // A script that meets no block has nothing to play: taken as no script, it ends at
    // once instead of dividing by zero blocks and never ending.
    if (k.keyframe_count < 0) {
      playable = false;
      k.keyframe_count = 0;
      outputs_to_rest(o);
    } else {
      segment = duration / (k.keyframe_count + 1);
    }
  }
  // Outputs of the keyframe that was current when this step began.
  std::array<double, value_count> target = outputs_array(o);
  double segment_ease = o.trans_ease;

  bool entry = num(table, col::trans_exit, row) == trans_dir_in;
  // With a last block of 2, an entry aims at 1, 2 and 3, and an exit at 2, 1 and 0: three segments
  // either way. Index 3 matches no block, so the outputs stay at rest.
  double final_keyframe = entry ? k.keyframe_count + 1 : 0;
  double step = entry ? 1 : -1;

  double time = num(table, col::trans_time, row);
  bool finished = false;
  if (time <= segment) {
    if (skip || !playable) {
      // Hurried past the middle blocks, the row lands on the final pose, not the current
      // block's.
      if (playable && keyframe_index != final_keyframe) {
        outputs_to_rest(o);
        inputs_from_row(table, row);
        keyframe_run(script, to_index(final_keyframe));
        target = outputs_array(o);
        segment_ease = o.trans_ease;
      }
      keyframe_index = final_keyframe;
      // Any time beyond the segment forces the branch below to run, and with the index already
      // final it ends the transition in this same call.
      time = segment + 1;
    } else {
      time += time_frame;
    }
    if (time > segment) {
      // The pose last written becomes the start of the next segment, so the motion continues
      // without a jump. With time back at 0, this step shows that pose again and the old target
      // has no effect.
      current_to_start(table, row);
      time = 0;
      if (keyframe_index != final_keyframe) {
        keyframe_index += step;
      } else {
        finished = true;
        grid_set(table, col::trans_script, row, -1);
        keyframe_index = 0;
        // A full segment makes the blend below reach its end, so the final pose is written even
        // though the call returns 0.
        time = segment;
      }
    }
    grid_set(table, col::trans_keyframe, row, keyframe_index);
    grid_set(table, col::trans_time, row, time);
  }

  // An easing given by the caller wins over the block's own; 0 or less leaves the choice to the
  // script.
  if (ease > 0) segment_ease = ease;
  double f = interp(0, 1, segment > 0 ? time / segment : 1, segment_ease);
  std::array<double, value_count> current{};
  for (int i = 0; i < value_count; ++i) {
    double start = num(table, col::trans_left_start + i, row);
    current[i] = start + (target[i] - start) * f;
  }
  write_current(table, row, clamp_crop(current, k.input_width, k.input_height));
  return finished ? 0 : 1;
}

// Without engine state the frame time is 0, so the row stands still unless actions are being
// skipped.
int sys_trans_perform(Handle table, int row, double ease) {
  ScriptState* s = self_state();
  double time_frame = s ? s->time_frame : 0;
  return sys_trans_perform_at(table, row, ease, time_frame, sys_action_skip() == 1);
}

// ---- the scripts ----

void trans_fade() {
  if (keyframe()) trans_outputs().trans_alpha = 0;
}

// As an entry the row travels from one box width to the right back to its place; as an exit it
// returns to the right. The other slides work the same way along their own direction.
void trans_slide_left() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_x = box_width();
    o.trans_alpha = 0;
  }
}

void trans_slide_right() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_x = -box_width();
    o.trans_alpha = 0;
  }
}

void trans_slide_up() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_y = box_height();
    o.trans_alpha = 0;
  }
}

void trans_slide_down() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_y = -box_height();
    o.trans_alpha = 0;
  }
}

// Moving the left edge in while reducing the width by the same amount keeps the right edge fixed.
// Halfway through an unrotated 200 wide row, left is 100 and the width change -100.
void trans_wipe_left() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_left = keyframe_vars().input_width;
    o.trans_width = -keyframe_vars().input_width;
  }
}

void trans_wipe_right() {
  if (keyframe()) trans_outputs().trans_width = -keyframe_vars().input_width;
}

void trans_wipe_up() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_top = keyframe_vars().input_height;
    o.trans_height = -keyframe_vars().input_height;
  }
}

void trans_wipe_down() {
  if (keyframe()) trans_outputs().trans_height = -keyframe_vars().input_height;
}

void trans_zoom_in() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_xscale = 0;
    o.trans_yscale = 0;
    o.trans_alpha = 0;
  }
}

void trans_zoom_out() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_xscale = 2;
    o.trans_yscale = 2;
    o.trans_alpha = 0;
  }
}

// Only block 0 is defined, so the full turn, the scaling and the fade share one segment and finish
// together.
void trans_spin_in() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_xscale = 0;
    o.trans_yscale = 0;
    o.trans_rot = 360;
    o.trans_alpha = 0;
  }
}

void trans_spin_out() {
  TransOutputs& o = trans_outputs();
  if (keyframe()) {
    o.trans_xscale = 2;
    o.trans_yscale = 2;
    o.trans_rot = 360;
    o.trans_alpha = 0;
  }
}

void trans_register_scripts() {
  (void)trans_handles();
}

namespace {
// Registered before the story runs, so that trans_fade can be passed as it is.
const bool registered = (trans_register_scripts(), true);
}  // namespace

// The local static registers the scripts on the first call, whoever makes it, and later calls
// return the same handles without registering again.
const TransHandles& trans_handles() {
  static const TransHandles handles = [] {
    TransHandles h;
    h.fade = keyframe_script_register("trans_fade", trans_fade);
    h.slide_left = keyframe_script_register("trans_slide_left", trans_slide_left);
    h.slide_right = keyframe_script_register("trans_slide_right", trans_slide_right);
    h.slide_up = keyframe_script_register("trans_slide_up", trans_slide_up);
    h.slide_down = keyframe_script_register("trans_slide_down", trans_slide_down);
    h.wipe_left = keyframe_script_register("trans_wipe_left", trans_wipe_left);
    h.wipe_right = keyframe_script_register("trans_wipe_right", trans_wipe_right);
    h.wipe_up = keyframe_script_register("trans_wipe_up", trans_wipe_up);
    h.wipe_down = keyframe_script_register("trans_wipe_down", trans_wipe_down);
    h.zoom_in = keyframe_script_register("trans_zoom_in", trans_zoom_in);
    h.zoom_out = keyframe_script_register("trans_zoom_out", trans_zoom_out);
    h.spin_in = keyframe_script_register("trans_spin_in", trans_spin_in);
    h.spin_out = keyframe_script_register("trans_spin_out", trans_spin_out);
    return h;
  }();
  return handles;
}

}  // namespace orvik
