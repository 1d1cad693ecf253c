#pragma once
// The keyframe-script protocol shared by the four motion drivers (transitions, effects,
// animations, deformations).
//
// A keyframe script is a C++ function without arguments, registered as a script handle so
// that table cells, saves and the console can hold it. It is made of numbered blocks, each
// guarded by one call of keyframe():
//
//   void trans_fade() {
//     TransOutputs& o = trans_outputs();
//     if (keyframe()) o.trans_alpha = 0;  // block 0
//   }
//
// The driver runs the script once per pass:
//   keyframe pass (keyframe_current = k >= 0): only block k runs and sets that keyframe's
//     targets (outputs it does not set keep the rest values the driver put there); a k past
//     the last block runs no block, so the rest values are the targets;
//   count pass (keyframe_count_pass): no block runs; afterwards keyframe_id is the index of
//     the last block;
//   apply pass (keyframe_apply_pass): no keyframe block runs; deform() and effect() are true
//     only here.
// Code outside every block runs in every pass; it sees the inputs that the last keyframe
// pass of any driver of the same script object left (all 0 before the first).
#include "platform/value.hpp"

namespace orvik {

inline constexpr int keyframe_apply_pass = -1;
inline constexpr int keyframe_count_pass = -2;

// The protocol variables of one script object.
struct KeyframeVars {
  int keyframe_id = -1;      // block counter of the run in progress
  int keyframe_count = 0;    // index of the last block found by the latest keyframe pass
  int keyframe_current = 0;  // the pass: a block, keyframe_apply_pass or keyframe_count_pass
  // Inputs: the row's drawn part size, position, scale times scaling factor and rotation
  // (effects: display size, view position and the frame-length factor).
  double input_width = 0, input_height = 0;
  double input_x = 0, input_y = 0;
  double input_xscale = 0, input_yscale = 0;
  double input_rot = 0;
  double input_rate = 0;
};

// The protocol variables of the script object whose script runs now (or was run last).
KeyframeVars& keyframe_vars();

// In a keyframe script: counts one block and tells whether it is the one to run.
bool keyframe();

// ---- scripts ----
// Keyframe scripts are scripts of the engine's script registry (code_actions.hpp); these
// helpers register and call them without arguments.
using KeyframeScript = void (*)();
// Registers a keyframe script under its name; returns its handle (the same handle when the
// name is registered again). Usually at static initialisation:
//   const int anim_bob_handle = keyframe_script_register("anim_bob", anim_bob);
int keyframe_script_register(const char* name, KeyframeScript script);
// True when the value names a registered keyframe script (a number that is a handle).
bool keyframe_script_exists(const platform::Value& script);
bool keyframe_script_exists(double script);
// The handle of a registered script by name, or -1.
int keyframe_script_find(const char* name);

// A keyframe script as an action argument: a registered function (`trans_fade`), a
// handle held in a cell, or none (-4). A function that is not registered is none.
struct KeyScript {
  double handle = -4;
  KeyScript(int h) : handle(h) {}
  KeyScript(double h) : handle(h) {}
  KeyScript(KeyframeScript script);
};
// The handle of a registered function, or -4.
double keyframe_script_handle(KeyframeScript script);

// ---- the driver's side ----
// Runs one pass of the script: keyframe_id -1, keyframe_current the pass. Nothing when the
// value names no script. The inputs are the driver's to set before a keyframe pass.
void keyframe_run(double script, int pass);
// A count pass: the index of the last block (0 for a value that names no script).
int keyframe_last_block(double script);

}  // namespace orvik
