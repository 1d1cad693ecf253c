#pragma once
// Player input commands: the script object's key and mouse handlers call them to go on with
// the story, switch auto mode, pause, show or hide the interface and switch debug mode.
// Each refuses input in its own states, changes one piece of state and, for the toggles,
// plays an optional interface sound when the state changes.
//
// The toggles take a mode: 1 on, 0 off, -2 (`toggle`) flips; any other value flips too.
#include <optional>

namespace orvik {

inline constexpr double toggle = -2;

// 1 while the debug console is open; the console sets and clears it.
inline double cmd_visible = 0;

// Sets the flags that let the story go on: shows a hidden locked interface, releases a
// text's wait mark, or marks a continue as pending. Never finishes typing. The sound is
// accepted for symmetry with the toggles and never played.
void orvik_do_continue(double sound = -1);
// Auto mode. With a delay the next advance waits that many seconds after an event's
// actions are complete (and not at all for the first one when no text exists).
void orvik_do_auto(double mode, std::optional<double> delay = std::nullopt, double sound = -1);
void orvik_do_pause(double mode, double sound = -1);
// Two arguments: the second is the lock when below 2, else the sound. Three: mode, lock,
// sound. A hide without a lock keeps the current lock.
void orvik_do_ui_display(double mode);
void orvik_do_ui_display(double mode, double lock_or_sound);
void orvik_do_ui_display(double mode, double lock, double sound);
void orvik_do_debug(double mode, double sound = -1);

// ---- shared by the widgets ----
// Plays an interface sound once at the given priority with its gain at ov_vol_ui; nothing
// when the value names no sound.
void sys_ui_sound(double sound, double priority = 0);
bool sys_sound_valid(double sound);

}  // namespace orvik
