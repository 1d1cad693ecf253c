/*
 * Plays timed effects kept as table rows, easing their values from keyframe to keyframe and
 * letting a script apply them. A start action finds or adds a row and initialises it. On each draw
 * the layer performs the rows: one keyframe block gives the targets, the time advances, the values
 * are mixed, and the script runs again to apply them. A row goes from playing (state 0) to resting
 * (-2) to ended (-1) and is then removed. Targets and current values share one output object, so
 * rows must be performed one after another.
 */
#include "engine/motion/effect.hpp"

#include <algorithm>
#include <array>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/motion_clock.hpp"
#include "platform/gamepad.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;
namespace gfx = platform::gfx;
namespace ef = col::effect;

bool row_ok(Handle t, int row) {
  return platform::grid_exists(t) && row >= 0 && row < platform::grid_height(t);
}

// A cell that is not above 0, or that names a destroyed grid, counts as no grid, so callers test
// for one result, -1.
Handle value_grid(Handle t, int row) {
  int g = cell_handle(t, ef::ef_var_grid, row);
  return g > 0 && platform::grid_exists(g) ? g : -1;
}

Handle ensure_value_grid(Handle t, int row) {
  Handle g = value_grid(t, row);
  if (g < 0) {
    g = platform::grid_create(col::ef_value::width, 0);
    set_cell(t, ef::ef_var_grid, row, g);
  }
  return g;
}

// Makes the current values the start of the next segment, so a restart or a stop eases on from
// what is showing instead of jumping.
void starts_from_values(Handle g) {
  for (int i = 0, n = platform::grid_height(g); i < n; ++i)
    platform::grid_set(g, col::ef_value::value_start, i, platform::grid_get(g, col::ef_value::value, i));
}

EffectFrame frame_of_caller() {
  EffectFrame f;
  const MotionClock c = motion_clock();
  f.time_frame = c.time_frame;
  f.fast_forward = c.fast_forward;
  if (const EngineObjectState* e = self_engine_state()) f.time_offset = e->time_offset;
  f.display_width = dp_width;
  f.display_height = dp_height;
  return f;
}

Handle* effect_table_var() {
  ScriptState* s = self_state();
  return s ? &s->ds_effect : nullptr;
}

// Removes the row; the table may be replaced when it was the last row.
void remove_row(Handle& t, int row) {
  if (Handle g = value_grid(t, row); g > 0) platform::grid_destroy(g);
  set_cell(t, ef::ef_var_grid, row, -1);
  effect_outputs().ef_var.clear();
  t = sys_grid_delete(t, row);
}

bool is_haptic(double script) {
  const EffectHandles& h = effect_handles();
  for (int s : {h.hap_ramp, h.hap_pulse, h.hap_heartbeat, h.hap_phone, h.hap_sustain})
    if (s == script) return true;
  return false;
}

}  // namespace

// Gaps are filled with 0: writing value 3 into an array of one makes it four long, with values 1
// and 2 at 0. A negative index is ignored.
void EffectOutputs::set(int i, const Value& v) {
  if (i < 0) return;
  if (static_cast<std::size_t>(i) >= ef_var.size()) ef_var.resize(static_cast<std::size_t>(i) + 1, Value(0));
  ef_var[static_cast<std::size_t>(i)] = v;
}

double EffectOutputs::number(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= ef_var.size()) return 0;
  return ef_var[static_cast<std::size_t>(i)].number();
}

EffectOutputs& effect_outputs() {
  static EffectOutputs outputs;
  return outputs;
}

// Unlike keyframe(), this counts no block, so its place in a script does not shift the keyframe
// numbers.
bool effect() {
  return keyframe_vars().keyframe_current == keyframe_apply_pass;
}

void sys_effect_init_ext(Handle t, int row, double script, double duration, double loop, double reverse,
                         double ease, const EffectFrame& frame) {
  if (!row_ok(t, row)) return;
  if (loop == 0 && frame.fast_forward) return;
  if (!keyframe_script_exists(script)) return;
  starts_from_values(ensure_value_grid(t, row));
  set_cell(t, ef::ef_script, row, script);
  set_cell(t, ef::ef_state, row, 0);
  set_cell(t, ef::ef_keyframe, row, 0);
  // The floor of 0.01 keeps the segment length above 0, since perform divides the time by it.
  set_cell(t, ef::ef_duration, row, std::max(0.01, duration));
  set_cell(t, ef::ef_loop, row, loop);
  set_cell(t, ef::ef_reverse, row, reverse);
  set_cell(t, ef::ef_ease_override, row, ease);
  set_cell(t, ef::ef_time, row, 0);
  if (reverse == 1) set_cell(t, ef::ef_keyframe, row, keyframe_last_block(script));
}

// Cuts a playing effect short and eases it to 0 over the length of one keyframe. The state test
// lets only the first stop through, since a second would divide the duration again.
void sys_effect_term_ext(Handle t, int row, const EffectFrame& frame) {
  if (!row_ok(t, row)) return;
  const double script = cell(t, ef::ef_script, row);
  if (!keyframe_script_exists(script) || cell(t, ef::ef_state, row) != 0) return;
  const int n = std::max(1, keyframe_last_block(script) + 1);
  // In rest the last keyframe is 0, so the row must stand at 0. The loop must be off too, or
  // perform would restart the rest instead of ending it.
  set_cell(t, ef::ef_keyframe, row, 0);
  set_cell(t, ef::ef_duration, row, cell(t, ef::ef_duration, row) / n);
  set_cell(t, ef::ef_time, row, 0);
  set_cell(t, ef::ef_loop, row, 0);
  // With the time already at the full length, the next frame that takes any time ends the rest.
  if (frame.fast_forward) set_cell(t, ef::ef_time, row, cell(t, ef::ef_duration, row));
  starts_from_values(ensure_value_grid(t, row));
  set_cell(t, ef::ef_state, row, -2);
}

int sys_effect_perform_ext(Handle& t, int row, double x, double y, const EffectFrame& frame) {
  if (!row_ok(t, row)) return 0;
  if (cell(t, ef::ef_state, row) == -1) return 0;
  const Handle g = ensure_value_grid(t, row);
  EffectOutputs& o = effect_outputs();
  // Targets begin at 0, so a value that the block leaves alone heads for 0, and a resting effect,
  // which runs no block, takes everything there.
  o.ef_var.assign(static_cast<std::size_t>(platform::grid_height(g)), Value(0));
  o.ef_ease = 0;
  KeyframeVars& k = keyframe_vars();
  k.keyframe_count = 0;
  // The inputs go in before the keyframe pass because a script may scale its targets by them, as
  // the window shake does.
  k.input_x = x;
  k.input_y = y;
  k.input_width = frame.display_width;
  k.input_height = frame.display_height;
  k.input_rate = frame.time_offset;

  const double script = cell(t, ef::ef_script, row);
  const bool has_script = keyframe_script_exists(script);
  const bool resting = cell(t, ef::ef_state, row) == -2;
  double length = cell(t, ef::ef_duration, row);
  if (!resting) {
    if (has_script) {
      keyframe_run(script, to_index(cell(t, ef::ef_keyframe, row)));
      // Blocks are counted even when they do not run, so the counter ends on the index of the last
      // one.
      k.keyframe_count = k.keyframe_id;
      // A script without blocks gives no segment: the effect ends at once.
      if (k.keyframe_count < 0) {
        remove_row(t, row);
        return 0;
      }
    }
    // The duration covers the whole cycle: 1.2 seconds over three blocks gives 0.4 each. A resting
    // row's duration has already been cut to one segment.
    length /= k.keyframe_count + 1;
  }

  if (o.ef_var.size() > static_cast<std::size_t>(platform::grid_height(g)))
    platform::grid_resize(g, col::ef_value::width, static_cast<int>(o.ef_var.size()));
  const int values = platform::grid_height(g);
  if (o.ef_var.size() < static_cast<std::size_t>(values))
    o.ef_var.resize(static_cast<std::size_t>(values), Value(0));

  // Reverse swaps the ends: with three blocks it runs 2, 1, 0 and loops back to 2.
  const bool backwards = cell(t, ef::ef_reverse, row) != 0;
  const int last = backwards ? 0 : k.keyframe_count;
  const int restart = backwards ? k.keyframe_count : 0;
  const int step = backwards ? -1 : 1;

  double time = cell(t, ef::ef_time, row);
  if (time <= length) {
    time += frame.time_frame;
    set_cell(t, ef::ef_time, row, time);
    // At the end of a segment the targets become both value and start, so the mix below gives
    // exactly the target. Time left over is dropped: a segment of 0.4 that ends at 0.41 starts the
    // next at 0, not at 0.01.
    if (time > length) {
      for (int i = 0; i < values; ++i) {
        platform::grid_set(g, col::ef_value::value, i, o.ef_var[static_cast<std::size_t>(i)]);
        platform::grid_set(g, col::ef_value::value_start, i, o.ef_var[static_cast<std::size_t>(i)]);
      }
      set_cell(t, ef::ef_time, row, 0);
      const int keyframe = to_index(cell(t, ef::ef_keyframe, row));
      if (keyframe != last) {
        set_cell(t, ef::ef_keyframe, row, keyframe + step);
      } else if (cell(t, ef::ef_loop, row) == 1) {
        set_cell(t, ef::ef_keyframe, row, restart);
      } else if (resting) {
        // The rest is over and the values are now 0; the apply pass below hands them to the script
        // once more before the row goes.
        set_cell(t, ef::ef_state, row, -1);
        set_cell(t, ef::ef_time, row, length);
      } else {
        set_cell(t, ef::ef_state, row, -2);
        set_cell(t, ef::ef_keyframe, row, 0);
        // The rest lasts one segment, so the stored duration is cut to that; the local length
        // still serves this frame's mix.
        set_cell(t, ef::ef_duration, row, cell(t, ef::ef_duration, row) / (k.keyframe_count + 1));
      }
    }
  }

  const double override_ease = cell(t, ef::ef_ease_override, row);
  if (override_ease > 0) o.ef_ease = override_ease;
  const double f = interp(0, 1, cell(t, ef::ef_time, row) / length, o.ef_ease);
  for (int i = 0; i < values; ++i) {
    Value v = platform::grid_get(g, col::ef_value::value, i);
    const Value start = platform::grid_get(g, col::ef_value::value_start, i);
    const Value& target = o.ef_var[static_cast<std::size_t>(i)];
    if (v.is_number() && start.is_number() && target.is_number()) {
      // Start 1, target 0.5 and f 0.25 give 0.875. Mixing from the segment's start, not from the
      // last value, keeps the curve independent of the frame length.
      v = start.number() + (target.number() - start.number()) * f;
      platform::grid_set(g, col::ef_value::value, i, v);
    }
    o.ef_var[static_cast<std::size_t>(i)] = v;
  }

  if (values >= 1 && has_script) keyframe_run(script, keyframe_apply_pass);

  if (cell(t, ef::ef_state, row) == -1) {
    remove_row(t, row);
    return 0;
  }
  return 1;
}

void sys_effect_init(int row, double script, double duration, double loop, double reverse, double ease) {
  if (Handle* t = effect_table_var())
    sys_effect_init_ext(*t, row, script, duration, loop, reverse, ease, frame_of_caller());
}

void sys_effect_term(int row) {
  if (Handle* t = effect_table_var()) sys_effect_term_ext(*t, row, frame_of_caller());
}

int sys_effect_perform(int row, double x, double y) {
  Handle* t = effect_table_var();
  return t ? sys_effect_perform_ext(*t, row, x, y, frame_of_caller()) : 0;
}

void sys_layer_draw_effect() {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  // One frame is taken for all rows, so they advance by the same time. The loop reads the table
  // from the script state on each turn because a removal may replace it.
  const EffectFrame frame = frame_of_caller();
  // A removed row's successor moves into its index and is performed in the same draw.
  for (int row = 0; platform::grid_exists(s->ds_effect) && row < platform::grid_height(s->ds_effect);) {
    if (sys_effect_perform_ext(s->ds_effect, row, s->room_xoffset, s->room_yoffset, frame) == 1) ++row;
  }
}

// A dropped row gets no closing apply pass, so the vibration is set to 0 here for the gamepad
// scripts.
void sys_effect_release(Handle t, int row) {
  if (!row_ok(t, row)) return;
  if (cell(t, ef::ef_state, row) != -1 && is_haptic(cell(t, ef::ef_script, row)))
    platform::gamepad_set_vibration(0, 0, 0);
}

// ---- actions ----
void orvik_effect_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                        double ease) {
  if (sys_action_init() != action_start) return;
  Handle* t = effect_table_var();
  // These conditions are tested before a row is added, because init would refuse the start and
  // leave a new row without a script.
  if (t && !(loop == 0 && sys_event_skip() == 1) && keyframe_script_exists(script.handle)) {
    int row = platform::grid_exists(*t) ? platform::grid_find_in_column(*t, col::name, id) : -1;
    if (row < 0 && platform::grid_exists(*t)) {
      row = table_add_row(TableKind::effect, *t);
      platform::grid_set(*t, col::name, row, id);
      set_cell(*t, ef::ef_var_grid, row, -1);
    }
    if (row >= 0) sys_effect_init(row, script.handle, duration, loop, reverse, ease);
  }
  sys_action_term();
}

void orvik_effect_stop(const Value& id) {
  if (sys_action_init() != action_start) return;
  if (Handle* t = effect_table_var(); t && platform::grid_exists(*t)) {
    if (id == Value(all)) {
      // Stopping removes no row; each one stays until its rest has run out in perform.
      for (int row = platform::grid_height(*t) - 1; row >= 0; --row) sys_effect_term(row);
    } else if (int row = platform::grid_find_in_column(*t, col::name, id); row >= 0) {
      sys_effect_term(row);
    }
  }
  sys_action_term();
}

// ---- the engine's scripts ----
namespace {

void keyframe_value(int i, const Value& v, double ease) {
  if (keyframe()) {
    effect_outputs().set(i, v);
    effect_outputs().ef_ease = ease;
  }
}

void keyframe_pair(double a, double b, double ease) {
  if (keyframe()) {
    EffectOutputs& o = effect_outputs();
    o.set(0, a);
    o.set(1, b);
    o.ef_ease = ease;
  }
}

void apply_vibration() {
  if (effect()) {
    const EffectOutputs& o = effect_outputs();
    platform::gamepad_set_vibration(0, o.number(0), o.number(1));
  }
}

}  // namespace

void ef_scrn_flash() {
  // Opacity heads for 1, 0.5 and 0 in turn; over 1.2 seconds each step takes 0.4.
  keyframe_value(0, 1.0, ease_quart_in_out);
  keyframe_value(0, 0.5, ease_cubic_in);
  keyframe_value(0, 0.0, ease_cubic_out);
  if (effect()) {
    const KeyframeVars& k = keyframe_vars();
    // White, whatever colour the layers before left set.
    const int colour = gfx::draw_get_colour();
    gfx::draw_set_colour(gfx::c_white);
    gfx::draw_set_alpha(effect_outputs().number(0));
    gfx::draw_rectangle(k.input_x, k.input_y, k.input_x + k.input_width, k.input_y + k.input_height, false);
    gfx::draw_set_alpha(1);
    gfx::draw_set_colour(colour);
  }
}

void ef_scrn_shake() {
  static constexpr std::array<std::array<double, 2>, 8> offsets{{{0.075, 0.1},
                                                                 {-0.075, 0.1},
                                                                 {0.05, -0.075},
                                                                 {-0.05, -0.075},
                                                                 {0.025, 0.05},
                                                                 {-0.025, 0.05},
                                                                 {0.01, -0.05},
                                                                 {-0.01, -0.025}}};
  const KeyframeVars& k = keyframe_vars();
  // Offsets are shares of the display size: 0.075 of a width of 1280 is 96 pixels.
  for (const auto& p : offsets) keyframe_pair(p[0] * k.input_width, p[1] * k.input_height, ease_linear);
  if (effect() && !gfx::window_fullscreen()) {
    const EffectOutputs& o = effect_outputs();
    // Offsets are added to the centred position, so the window settles in the centre of the
    // display when they return to 0.
    gfx::window_set_position(to_index(gfx::display_width() / 2.0 - k.input_width / 2 + o.number(0)),
                             to_index(gfx::display_height() / 2.0 - k.input_height / 2 + o.number(1)));
  }
}

void ef_hap_ramp() {
  keyframe_pair(0, 0, ease_linear);
  keyframe_pair(1, 1, ease_quad_in_out);
  apply_vibration();
}

void ef_hap_pulse() {
  // Four equal blocks: over 1 second the strength rises for 0.25, falls for 0.25 and stays at 0
  // for the remaining half.
  keyframe_pair(0.25, 0.25, ease_expo_in);
  for (int i = 0; i < 3; ++i) keyframe_pair(0, 0, ease_linear);
  apply_vibration();
}

void ef_hap_heartbeat() {
  // There are seventeen blocks; over 1.7 seconds the first beat peaks at 0.1 and the second, with
  // its two strengths swapped, at 0.7.
  keyframe_pair(0.55, 0.1, ease_circ_in_out);
  for (int i = 0; i < 5; ++i) keyframe_pair(0, 0, ease_linear);
  keyframe_pair(0.1, 0.55, ease_circ_in_out);
  for (int i = 0; i < 10; ++i) keyframe_pair(0, 0, ease_linear);
  apply_vibration();
}

void ef_hap_phone() {
  for (int i = 0; i < 5; ++i) keyframe_pair(0, 1, ease_quint_in_out);
  // Value 0 is not set here and so keeps the target of 0 that perform put there.
  for (int i = 0; i < 10; ++i) keyframe_value(1, 0.0, ease_quint_in_out);
  apply_vibration();
}

void ef_hap_sustain() {
  // Two equal keyframes hold the strength level once the first has been reached, also across a
  // loop.
  keyframe_pair(0.5, 0.5, ease_linear);
  keyframe_pair(0.5, 0.5, ease_linear);
  apply_vibration();
}

void ef_lightbar_flash() {
  // Texts cannot be mixed, so the colour steps at the end of each of the eight segments, every 0.2
  // seconds over 1.6.
  for (const char* c : {"#FFF", "#DDD", "#BBB", "#999", "#777", "#555", "#333", "#111"})
    keyframe_value(0, Value(c), ease_linear);
  if (effect()) {
    const EffectOutputs& o = effect_outputs();
    const Value v = o.ef_var.empty() ? Value(0) : o.ef_var[0];
    platform::gamepad_set_colour(0, static_cast<int>(make_color_hex_to_rgb(v)));
  }
}

const EffectHandles& effect_handles() {
  static const EffectHandles handles = [] {
    EffectHandles h;
    h.scrn_flash = keyframe_script_register("ef_scrn_flash", ef_scrn_flash);
    h.scrn_shake = keyframe_script_register("ef_scrn_shake", ef_scrn_shake);
    h.hap_ramp = keyframe_script_register("ef_hap_ramp", ef_hap_ramp);
    h.hap_pulse = keyframe_script_register("ef_hap_pulse", ef_hap_pulse);
    h.hap_heartbeat = keyframe_script_register("ef_hap_heartbeat", ef_hap_heartbeat);
    h.hap_phone = keyframe_script_register("ef_hap_phone", ef_hap_phone);
    h.hap_sustain = keyframe_script_register("ef_hap_sustain", ef_hap_sustain);
    h.lightbar_flash = keyframe_script_register("ef_lightbar_flash", ef_lightbar_flash);
    return h;
  }();
  return handles;
}

namespace {
// Registers the scripts at start-up, so that a function passed to an action finds its handle; an
// unregistered one would count as none.
const bool registered = (effect_handles(), true);
}  // namespace

}  // namespace orvik
