#pragma once
// Screen and gamepad effects: keyframe scripts that act outside the entities (a screen
// flash, a window shake, gamepad vibration and light-bar colours). Each effect is a row of
// the script object's `ds_effect` with a grid of values (numbers eased from keyframe to
// keyframe, texts switching at segment ends). The effect layer advances every row once per
// draw, also while the engine is paused, and lets the script apply the values in its
// effect() block. A non-looping effect rests one keyframe length after its last keyframe,
// its values returning to 0, and then ends: its row is removed.
#include <vector>

#include "engine/motion/keyframes.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

// The variables of an effect script: the values (targets in a keyframe pass, current
// values in the apply pass) and the ease of the segment toward this keyframe.
struct EffectOutputs {
  std::vector<platform::Value> ef_var;
  double ef_ease = 0;
  // Writes value i, growing the array when i is past its end.
  void set(int i, const platform::Value& v);
  double number(int i) const;
};
EffectOutputs& effect_outputs();

// In an effect script: true only in the apply pass.
bool effect();

// Actions that complete in their set-up step. A start finds the row named id (or appends
// one) and starts the script on it; with loop 0 nothing starts while a jump fast-forwards.
// A stop puts the row named id (every row for -3) into its rest phase.
void orvik_effect_start(const platform::Value& id, KeyScript script, double duration, double loop,
                        double reverse, double ease = 0);
void orvik_effect_stop(const platform::Value& id);

// The driver, on rows of the calling script object's `ds_effect`.
void sys_effect_init(int row, double script, double duration, double loop, double reverse, double ease);
void sys_effect_term(int row);
// One frame of one effect at the view position (x, y): 1 while it goes on, 0 when it has
// ended and its row has been removed.
int sys_effect_perform(int row, double x, double y);
// The effect layer: every row once, in row order, at the view position.
void sys_layer_draw_effect();
// Called when a row is dropped without ending (a clear): a gamepad effect stops the motors.
void sys_effect_release(platform::Handle table, int row);

// The same on a given table, with the frame given. A removal may replace the table (the
// last row going), so it is held by reference.
struct EffectFrame {
  double time_frame = 0;   // seconds of the frame
  double time_offset = 1;  // frame-length factor
  double display_width = 0, display_height = 0;
  bool fast_forward = false;
};
void sys_effect_init_ext(platform::Handle table, int row, double script, double duration, double loop,
                         double reverse, double ease, const EffectFrame& frame);
void sys_effect_term_ext(platform::Handle table, int row, const EffectFrame& frame);
int sys_effect_perform_ext(platform::Handle& table, int row, double x, double y, const EffectFrame& frame);

// ---- the engine's effect scripts ----
void ef_scrn_flash();
void ef_scrn_shake();
void ef_hap_ramp();
void ef_hap_pulse();
void ef_hap_heartbeat();
void ef_hap_phone();
void ef_hap_sustain();
void ef_lightbar_flash();

struct EffectHandles {
  int scrn_flash = -1, scrn_shake = -1, hap_ramp = -1, hap_pulse = -1, hap_heartbeat = -1, hap_phone = -1,
      hap_sustain = -1, lightbar_flash = -1;
};
const EffectHandles& effect_handles();

}  // namespace orvik
