/*
 * Plays keyframe poses on a table row by blending from stored start values to the pose a script
 * sets. Starting fills the start columns and the script cell; each later step resets the shared
 * outputs, lets the script fill them unless the row is returning to rest, advances the time and
 * writes the current columns. The script cell steers this: -1 is idle, -2 is the return to rest,
 * and another value is the script being played. Stopping switches to that return early. One
 * outputs object serves all rows, so its contents hold for a single step.
 */
#include "engine/motion/animation.hpp"

#include <algorithm>
#include <array>

#include "engine/core/columns.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/motion_actions.hpp"
#include "platform/gfx/draw.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;

constexpr double white = 16777215;
constexpr std::array<int, 4> corners{col::col1, col::col2, col::col3, col::col4};
// These columns have two roles: on tinted rows they are the live animated tint, on other rows they
// keep the resting colours while the corner columns are animated. The three arrays are parallel,
// with index 0 to 3 naming the same corner in each.
constexpr std::array<int, 4> bases{col::anim_base_col1, col::anim_base_col2, col::anim_base_col3,
                                   col::anim_base_col4};
constexpr std::array<int, 4> colour_starts{col::anim_col1_start, col::anim_col2_start, col::anim_col3_start,
                                           col::anim_col4_start};

// The animated colours of a row now: the tint of texts and labels, else col1-col4.
const std::array<int, 4>& animated_colours(AnimRow kind) {
  return kind == AnimRow::tinted ? bases : corners;
}

// The start columns take the current values (the resting colours in 89-92 stay).
void starts_from_current(Handle t, int row, AnimRow kind) {
  // Called whenever a blend must continue from what is on screen: at a keyframe change, on a
  // takeover and on a stop. The next blend then begins at the last written pose, even if that pose
  // never quite reached its target.
  set_cell(t, col::anim_x_start, row, cell(t, col::anim_x_cur, row));
  set_cell(t, col::anim_y_start, row, cell(t, col::anim_y_cur, row));
  set_cell(t, col::anim_xscale_start, row, cell(t, col::anim_xscale_cur, row));
  set_cell(t, col::anim_yscale_start, row, cell(t, col::anim_yscale_cur, row));
  set_cell(t, col::anim_rot_start, row, cell(t, col::anim_rot_cur, row));
  set_cell(t, col::anim_alpha_start, row, cell(t, col::anim_alpha_cur, row));
  if (kind == AnimRow::perspective) {
    set_cell(t, col::persp::anim_xoffset_start, row, cell(t, col::persp::anim_xoffset_cur, row));
    set_cell(t, col::persp::anim_yoffset_start, row, cell(t, col::persp::anim_yoffset_cur, row));
  }
  const auto& from = animated_colours(kind);
  for (int i = 0; i < 4; ++i) set_cell(t, colour_starts[i], row, cell(t, from[i], row));
}

// Must run only on an idle row. It saves the corner colours as the resting colours, so calling it
// in mid-animation would store a half-blended colour as the one to return to.
void starts_at_rest(Handle t, int row, AnimRow kind) {
  set_cell(t, col::anim_x_start, row, 0);
  set_cell(t, col::anim_y_start, row, 0);
  set_cell(t, col::anim_xscale_start, row, 1);
  set_cell(t, col::anim_yscale_start, row, 1);
  set_cell(t, col::anim_rot_start, row, 0);
  set_cell(t, col::anim_alpha_start, row, 1);
  if (kind == AnimRow::perspective) {
    set_cell(t, col::persp::anim_xoffset_start, row, 0);
    set_cell(t, col::persp::anim_yoffset_start, row, 0);
  }
  for (int i = 0; i < 4; ++i) {
    // A tinted row rests at white, so its previous tint is overwritten here; other rows rest at
    // whatever corner colours they hold now.
    double c = kind == AnimRow::tinted ? white : cell(t, corners[i], row);
    set_cell(t, bases[i], row, c);
    set_cell(t, colour_starts[i], row, c);
  }
}

// Gives the script the row's own size and placement, so that a pose can be relative to them. Both
// scale factors are combined: a scale of 2 with an offset scale of 0.5 reaches the script as 1.
void set_inputs(Handle t, int row) {
  KeyframeVars& k = keyframe_vars();
  k.input_width = cell(t, col::width, row);
  k.input_height = cell(t, col::height, row);
  k.input_x = cell(t, col::x, row);
  k.input_y = cell(t, col::y, row);
  k.input_xscale = cell(t, col::xscale, row) * cell(t, col::offset_xscale, row);
  k.input_yscale = cell(t, col::yscale, row) * cell(t, col::offset_yscale, row);
  k.input_rot = cell(t, col::rot, row);
}

void reset_outputs(Handle t, int row, AnimRow kind) {
  AnimOutputs& o = anim_outputs();
  // Clears what the previous row or keyframe left behind. A block therefore sets just the values
  // it changes, and the rest mean "at rest", including an ease of 0.
  o = AnimOutputs{};
  // Tinted rows keep the default white, because their base columns hold the moving tint and not a
  // resting colour.
  if (kind != AnimRow::tinted) {
    o.anim_col1 = cell(t, bases[0], row);
    o.anim_col2 = cell(t, bases[1], row);
    o.anim_col3 = cell(t, bases[2], row);
    o.anim_col4 = cell(t, bases[3], row);
  }
}

// Writes the current values at fraction t (colours at t clamped).
void write_current(Handle t, int row, AnimRow kind, double f) {
  const AnimOutputs& o = anim_outputs();
  // Starts at the start column and goes the given fraction of the way: from 0 to 50 a fraction of
  // 0.5 gives 25. A fraction of 1.1 gives 55, so an ease may overshoot position, scale and
  // rotation.
  auto lerp = [&](int start, double target) {
    return cell(t, start, row) + (target - cell(t, start, row)) * f;
  };
  set_cell(t, col::anim_x_cur, row, lerp(col::anim_x_start, o.anim_x));
  set_cell(t, col::anim_y_cur, row, lerp(col::anim_y_start, o.anim_y));
  set_cell(t, col::anim_xscale_cur, row, lerp(col::anim_xscale_start, o.anim_xscale));
  set_cell(t, col::anim_yscale_cur, row, lerp(col::anim_yscale_start, o.anim_yscale));
  set_cell(t, col::anim_rot_cur, row, lerp(col::anim_rot_start, o.anim_rot));
  set_cell(t, col::anim_alpha_cur, row, lerp(col::anim_alpha_start, o.anim_alpha));
  if (kind == AnimRow::perspective) {
    set_cell(t, col::persp::anim_xoffset_cur, row, lerp(col::persp::anim_xoffset_start, o.anim_xoffset));
    set_cell(t, col::persp::anim_yoffset_cur, row, lerp(col::persp::anim_yoffset_start, o.anim_yoffset));
  }
  // Colours must not overshoot as positions may, since a channel pushed beyond its byte range is
  // no longer a colour.
  const double tc = std::clamp(f, 0.0, 1.0);
  const std::array<double, 4> targets{o.anim_col1, o.anim_col2, o.anim_col3, o.anim_col4};
  const auto& to = animated_colours(kind);
  for (int i = 0; i < 4; ++i) {
    int a = to_index(cell(t, colour_starts[i], row));
    set_cell(t, to[i], row, platform::gfx::merge_colour(a, to_index(targets[i]), tc));
  }
}

// The row back at rest and idle.
void end_at_rest(Handle t, int row, AnimRow kind) {
  reset_outputs(t, row, kind);
  starts_from_current(t, row, kind);
  write_current(t, row, kind, 1);
  set_cell(t, col::anim_script, row, -1);
}

// The return to rest (-2) counts as in progress, so a new animation started during it takes over
// from the current pose.
bool in_progress(double script) {
  return script != -1;
}

}  // namespace

AnimOutputs& anim_outputs() {
  // Callers get a reference to this one object, so a script's writes are seen directly by the step
  // that ran it.
  static AnimOutputs outputs;
  return outputs;
}

// Compares with the tables of the calling script object. Without such an object, or for a table
// held by another one, the answer is plain; a caller in that position passes the kind to the _ext
// functions itself.
AnimRow anim_row_kind(Handle table) {
  if (const ScriptState* s = self_state()) {
    if (table == s->ds_text || table == s->ds_label) return AnimRow::tinted;
    if (table == s->ds_perspective) return AnimRow::perspective;
  }
  return AnimRow::plain;
}

void sys_anim_init_ext(Handle t, int row, AnimRow kind, double script, double duration, double loop,
                       double reverse, double ease, const MotionClock& clock) {
  if (!platform::grid_exists(t) || row < 0 || row >= platform::grid_height(t)) return;
  // A jump skips a one-time animation altogether, while a looping one must still be running when
  // the jump ends. These checks come before the first write, so a refused start leaves the row
  // untouched.
  if (loop == 0 && clock.fast_forward) return;
  if (!keyframe_script_exists(script)) return;
  // The old script cell has to be read before it is overwritten below, as it decides where the
  // blend starts.
  if (in_progress(cell(t, col::anim_script, row)))
    starts_from_current(t, row, kind);
  else
    starts_at_rest(t, row, kind);
  set_cell(t, col::anim_script, row, script);
  set_cell(t, col::anim_keyframe, row, 0);
  // The minimum keeps the keyframe length above zero, which the division by length in the perform
  // step relies on.
  set_cell(t, col::anim_duration, row, std::max(0.01, duration));
  set_cell(t, col::anim_loop, row, loop);
  set_cell(t, col::anim_reverse, row, reverse);
  set_cell(t, col::anim_ease_override, row, ease);
  // Comes after the start columns were filled, since a takeover reads these cells. The colours are
  // not reset here because they are visible in the row already.
  set_cell(t, col::anim_x_cur, row, 0);
  set_cell(t, col::anim_y_cur, row, 0);
  set_cell(t, col::anim_xscale_cur, row, 1);
  set_cell(t, col::anim_yscale_cur, row, 1);
  set_cell(t, col::anim_rot_cur, row, 0);
  set_cell(t, col::anim_alpha_cur, row, 1);
  set_cell(t, col::anim_time, row, 0);
  // A reversed run begins at the last block: keyframe 3 for a script with four.
  if (reverse == 1) set_cell(t, col::anim_keyframe, row, keyframe_last_block(script));
}

// Resets the outputs, fills them from the script, advances the time, then blends. The order
// matters, because the script reads the inputs and the blend reads the outputs. The return value
// tells the renderer whether to apply the current columns.
int sys_anim_perform_ext(Handle t, int row, AnimRow kind, const MotionClock& clock) {
  if (!platform::grid_exists(t) || row < 0 || row >= platform::grid_height(t)) return 0;
  const double script = cell(t, col::anim_script, row);
  if (!in_progress(script)) return 0;
  const bool returning = script == -2;

  reset_outputs(t, row, kind);
  set_inputs(t, row);
  AnimOutputs& o = anim_outputs();
  // These values suit a return to rest: no script runs, the reset outputs are the target, and the
  // duration cell already holds a single keyframe length.
  int n = 1;
  double length = cell(t, col::anim_duration, row);
  if (!returning) {
    keyframe_run(script, to_index(cell(t, col::anim_keyframe, row)));
    KeyframeVars& k = keyframe_vars();
    // The count field holds the index of the last block, not the number of blocks: four blocks
    // give 3, hence the + 1 for n. With a duration of 2, each keyframe then lasts 0.5.
    k.keyframe_count = k.keyframe_id;
    n = k.keyframe_count + 1;
    // A script without blocks (or a handle that lost its script) has nothing to play.
    if (n < 1) {
      end_at_rest(t, row, kind);
      return 0;
    }
    length /= n;
  }

  // For four keyframes, forwards runs 0 to 3 and backwards 3 to 0. While returning, n is 1, so
  // first and last are both 0 in either direction.
  const bool backwards = cell(t, col::anim_reverse, row) != 0;
  const int last = backwards ? 0 : n - 1;
  const int first = backwards ? n - 1 : 0;
  const int step = backwards ? -1 : 1;

  bool ended = false;
  double time = cell(t, col::anim_time, row);
  if (time <= length) {
    // A paused clock stops the time alone; the pose is still written and 1 returned, so the row
    // holds its place on screen.
    if (!clock.paused) time += clock.time_frame;
    set_cell(t, col::anim_time, row, time);
    // With length 0.25 and time 0.24, a step of 0.016 gives 0.256 and ends the keyframe. The next
    // one starts at time 0, so the excess of 0.006 is dropped.
    if (time > length) {
      starts_from_current(t, row, kind);
      set_cell(t, col::anim_time, row, 0);
      const int keyframe = to_index(cell(t, col::anim_keyframe, row));
      if (keyframe != last) {
        set_cell(t, col::anim_keyframe, row, keyframe + step);
      } else if (cell(t, col::anim_loop, row) == 1) {
        // A loop blends straight from the last pose to the first and does not pass through rest.
        set_cell(t, col::anim_keyframe, row, first);
      } else if (returning) {
        ended = true;
        set_cell(t, col::anim_script, row, -1);
        // The row goes idle with its time at the full length, and the rest pose is written below
        // in this same step.
        set_cell(t, col::anim_time, row, length);
      } else {
        // The last pose is done, so the following steps blend to rest. Keyframe 0 is the one that
        // counts as last during a return, and dividing the duration by n makes the return as long
        // as one keyframe.
        set_cell(t, col::anim_script, row, -2);
        set_cell(t, col::anim_keyframe, row, 0);
        set_cell(t, col::anim_duration, row, cell(t, col::anim_duration, row) / n);
      }
    }
  }

  if (ended) {
    // Exactly the rest pose, whatever the ease gives at 1.
    write_current(t, row, kind, 1);
    return 0;
  }
  const double override_ease = cell(t, col::anim_ease_override, row);
  // An ease given at the start wins when above 0, otherwise the block's own ease applies. A return
  // runs no block, so without an override it uses ease 0.
  const double ease = override_ease > 0 ? override_ease : o.anim_ease;
  // On the step where a keyframe changes, the outputs still hold the finished pose but the time
  // cell is already 0. The new pose is first read on the next step.
  write_current(t, row, kind, interp(0, 1, cell(t, col::anim_time, row) / length, ease));
  return 1;
}

void sys_anim_term_ext(Handle t, int row, AnimRow kind, const MotionClock& clock) {
  if (!platform::grid_exists(t) || row < 0 || row >= platform::grid_height(t)) return;
  const double script = cell(t, col::anim_script, row);
  if (!keyframe_script_exists(script)) return;
  // The lower limit of 1 prevents a division by zero for a script without blocks.
  const int n = std::max(1, keyframe_last_block(script) + 1);
  // A return has one keyframe, numbered 0. Left at 3 on a forward run, the index would step to 4,
  // 5 and on, and never match the last one.
  set_cell(t, col::anim_keyframe, row, 0);
  set_cell(t, col::anim_duration, row, cell(t, col::anim_duration, row) / n);
  set_cell(t, col::anim_time, row, 0);
  // Without this a looping row would restart its return again and again, because the loop test
  // comes before the test for the end.
  set_cell(t, col::anim_loop, row, 0);
  // During a jump the return starts with its time used up, so the next step that advances the time
  // ends it. This must follow the division above, which sets the length being copied.
  if (clock.fast_forward) set_cell(t, col::anim_time, row, cell(t, col::anim_duration, row));
  starts_from_current(t, row, kind);
  set_cell(t, col::anim_script, row, -2);
}

// The short forms take the row kind from the calling script object and use the engine's clock, so
// they belong in code that runs for the object holding the table.
void sys_anim_init(Handle t, int row, double script, double duration, double loop, double reverse,
                   double ease) {
  sys_anim_init_ext(t, row, anim_row_kind(t), script, duration, loop, reverse, ease, motion_clock());
}
int sys_anim_perform(Handle t, int row) {
  return sys_anim_perform_ext(t, row, anim_row_kind(t), motion_clock());
}
void sys_anim_term(Handle t, int row) {
  sys_anim_term_ext(t, row, anim_row_kind(t), motion_clock());
}

// ---- story actions ----
namespace {

using AnimRows = MotionRowActions<sys_anim_init, sys_anim_term>;

}  // namespace

// The story actions share one pattern: they name the kind of row and pass the id on, and AnimRows
// applies sys_anim_init or sys_anim_term.
void orvik_scene_anim_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                            double ease) {
  AnimRows::start(entity_kind(TableKind::scene), id, script.handle, duration, loop, reverse, ease);
}
void orvik_scene_anim_stop(const Value& id) {
  AnimRows::stop(entity_kind(TableKind::scene), id);
}
void orvik_char_anim_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                           double ease) {
  AnimRows::start(entity_kind(TableKind::character), id, script.handle, duration, loop, reverse, ease);
}
void orvik_char_anim_stop(const Value& id) {
  AnimRows::stop(entity_kind(TableKind::character), id);
}
// Attachments need the character as well, because their table belongs to a character row.
void orvik_attach_anim_start(const Value& character, const Value& id, KeyScript script, double duration,
                             double loop, double reverse, double ease) {
  AnimRows::start(motion_attach_kind(character), id, script.handle, duration, loop, reverse, ease);
}
void orvik_attach_anim_stop(const Value& character, const Value& id) {
  AnimRows::stop(motion_attach_kind(character), id);
}
void orvik_textbox_anim_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                              double ease) {
  AnimRows::start(entity_kind(TableKind::textbox), id, script.handle, duration, loop, reverse, ease);
}
void orvik_textbox_anim_stop(const Value& id) {
  AnimRows::stop(entity_kind(TableKind::textbox), id);
}
// Text and label rows are tinted, so a colour script such as anim_alarm changes their tint and not
// their corner colours.
void orvik_text_anim_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                           double ease) {
  AnimRows::start(entity_kind(TableKind::text), id, script.handle, duration, loop, reverse, ease);
}
void orvik_text_anim_stop(const Value& id) {
  AnimRows::stop(entity_kind(TableKind::text), id);
}
void orvik_label_anim_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                            double ease) {
  AnimRows::start(entity_kind(TableKind::label), id, script.handle, duration, loop, reverse, ease);
}
void orvik_label_anim_stop(const Value& id) {
  AnimRows::stop(entity_kind(TableKind::label), id);
}
void orvik_prompt_anim_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                             double ease) {
  AnimRows::start(entity_kind(TableKind::prompt), id, script.handle, duration, loop, reverse, ease);
}
void orvik_prompt_anim_stop(const Value& id) {
  AnimRows::stop(entity_kind(TableKind::prompt), id);
}
// The perspective table has a single row, so the id is fixed at 0.
void orvik_perspective_anim_start(KeyScript script, double duration, double loop, double reverse,
                                  double ease) {
  AnimRows::start(motion_perspective_kind(), 0, script.handle, duration, loop, reverse, ease);
}
void orvik_perspective_anim_stop() {
  AnimRows::stop(motion_perspective_kind(), 0);
}

// ---- the engine's scripts ----
void anim_impact() {
  static constexpr std::array<double, 8> rot{-10, 10, -5, 5, -3, 3, -1, 1};
  static constexpr std::array<double, 8> scale{1.6, 1.5, 1.45, 1.4, 1.35, 1.3, 1.2, 1.1};
  static constexpr std::array<double, 8> xs{0.075, -0.075, 0.05, -0.05, 0.025, -0.025, 0.01, -0.01};
  static constexpr std::array<double, 8> ys{0.1, 0.1, -0.075, -0.075, 0.05, 0.05, -0.05, -0.025};
  AnimOutputs& o = anim_outputs();
  const KeyframeVars& k = keyframe_vars();
  for (std::size_t i = 0; i < 8; ++i) {
    // Each keyframe() call marks one block, so the loop makes eight keyframes. The call must
    // happen on every pass, whichever block is current, or the number of keyframes would change.
    if (keyframe()) {
      o.anim_rot = rot[i];
      o.anim_xscale = o.anim_yscale = scale[i];
      o.anim_x = k.input_width * xs[i];
      o.anim_y = k.input_height * ys[i];
      o.anim_xoffset = o.anim_x;
      o.anim_yoffset = o.anim_y;
    }
  }
}

void anim_quake() {
  AnimOutputs& o = anim_outputs();
  for (double y : {-50.0, 50.0}) {
    if (keyframe()) {
      o.anim_y = y;
      // The offset moves half as far the other way: y = -50 comes with an offset of 25. It has an
      // effect on the perspective row alone.
      o.anim_yoffset = -0.5 * y;
    }
  }
}

void anim_shake() {
  AnimOutputs& o = anim_outputs();
  for (double x : {-50.0, 50.0}) {
    if (keyframe()) {
      o.anim_x = x;
      o.anim_xoffset = -0.5 * x;
    }
  }
}

namespace {
// Swings grow to 150 in the middle and shrink again. The final 0 is the rest position, so the
// closing return has no distance left to cover.
constexpr std::array<double, 8> wobble_pattern{-10, 25, -150, 150, -50, 25, -10, 0};
}

void anim_wobble() {
  AnimOutputs& o = anim_outputs();
  for (double y : wobble_pattern) {
    if (keyframe()) {
      o.anim_y = y;
      o.anim_yoffset = -0.5 * y;
    }
  }
}

void anim_wiggle() {
  AnimOutputs& o = anim_outputs();
  for (double x : wobble_pattern) {
    if (keyframe()) {
      o.anim_x = x;
      o.anim_xoffset = -0.5 * x;
    }
  }
}

// Narrow and tall, then wide and low; the return brings both scales back to 1.
void anim_squish() {
  AnimOutputs& o = anim_outputs();
  if (keyframe()) {
    o.anim_xscale = 0.75;
    o.anim_yscale = 1.25;
  }
  if (keyframe()) {
    o.anim_xscale = 1.25;
    o.anim_yscale = 0.75;
  }
}

void anim_bob() {
  AnimOutputs& o = anim_outputs();
  for (double r : {2.0, -2.0}) {
    if (keyframe()) {
      o.anim_rot = r;
      // The ease is set inside the block because the outputs are reset before each pass.
      o.anim_ease = ease_quad_in_out;
    }
  }
}

void anim_bounce() {
  AnimOutputs& o = anim_outputs();
  if (keyframe()) {
    // Five per cent of the height: a row 600 high moves to y = -30.
    o.anim_y = -0.05 * keyframe_vars().input_height;
    o.anim_ease = ease_quint_out;
  }
  // The pose is left at its reset values, so this block brings the row back to y = 0 with the
  // bounce ease.
  if (keyframe()) o.anim_ease = ease_bounce_out;
}

// Fades out completely, then comes back through half to full opacity.
void anim_flash() {
  AnimOutputs& o = anim_outputs();
  for (double a : {0.0, 0.5, 1.0}) {
    if (keyframe()) o.anim_alpha = a;
  }
}

namespace {
void set_corners(double c1, double c2, double c3, double c4) {
  AnimOutputs& o = anim_outputs();
  o.anim_col1 = c1;
  o.anim_col2 = c2;
  o.anim_col3 = c3;
  o.anim_col4 = c4;
}
}  // namespace

// Eight keyframes: for each corner in turn, that corner is white and the other three red, then all
// are white. The white is absolute, so a row with other resting colours gets them back during the
// return.
void anim_alarm() {
  constexpr double w = white;
  constexpr double r = platform::gfx::c_red;
  for (int corner = 0; corner < 4; ++corner) {
    if (keyframe())
      set_corners(corner == 0 ? w : r, corner == 1 ? w : r, corner == 2 ? w : r, corner == 3 ? w : r);
    if (keyframe()) set_corners(w, w, w, w);
  }
}

// Four keyframes: the pale red sits on corners 2 and 3, then on 1 and 4, and the pale blue repeats
// this.
void anim_siren() {
  constexpr double w = white;
  const double red = platform::gfx::merge_colour(platform::gfx::c_red, platform::gfx::c_white, 0.5);
  const double blue = platform::gfx::merge_colour(platform::gfx::c_blue, platform::gfx::c_white, 0.5);
  for (double half : {red, blue}) {
    if (keyframe()) set_corners(w, half, half, w);
    if (keyframe()) set_corners(half, w, w, half);
  }
}

// The static is filled once, on the first call, so later calls return the same handles without
// registering again.
const AnimHandles& anim_handles() {
  static const AnimHandles handles = [] {
    AnimHandles h;
    h.impact = keyframe_script_register("anim_impact", anim_impact);
    h.quake = keyframe_script_register("anim_quake", anim_quake);
    h.shake = keyframe_script_register("anim_shake", anim_shake);
    h.wobble = keyframe_script_register("anim_wobble", anim_wobble);
    h.wiggle = keyframe_script_register("anim_wiggle", anim_wiggle);
    h.squish = keyframe_script_register("anim_squish", anim_squish);
    h.bob = keyframe_script_register("anim_bob", anim_bob);
    h.bounce = keyframe_script_register("anim_bounce", anim_bounce);
    h.flash = keyframe_script_register("anim_flash", anim_flash);
    h.alarm = keyframe_script_register("anim_alarm", anim_alarm);
    h.siren = keyframe_script_register("anim_siren", anim_siren);
    return h;
  }();
  return handles;
}

namespace {
// Registered before any story runs, so that `anim_bob` passed as a function has a handle.
const bool registered = (anim_handles(), true);
}  // namespace

}  // namespace orvik
