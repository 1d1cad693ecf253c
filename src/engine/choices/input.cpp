#include "engine/choices/input.hpp"

#include <cmath>

#include "engine/choices/widget.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "platform/audio/audio.hpp"
#include "platform/input.hpp"

namespace orvik {
namespace {

namespace audio = platform::audio;

// What a toggle does with its mode against the current state: +1 turn on, -1 turn off,
// 0 nothing.
int resolve(double mode, double current) {
  if (mode == toggle) mode = current == 0 ? 1 : 0;
  if (current == 0 && mode != 0) return 1;
  if (current == 1 && mode != 1) return -1;
  return 0;
}

// The toggles' sound: once, and never a second copy over one still playing.
void toggle_sound(double sound) {
  if (!sys_sound_valid(sound)) return;
  if (audio::sound_is_playing(static_cast<int>(sound))) return;
  sys_ui_sound(sound, 1);
}

}  // namespace

bool sys_sound_valid(double sound) {
  return sound >= 0 && sound == std::floor(sound) && sound < 2147483647.0 &&
         audio::sound_exists(static_cast<int>(sound));
}

void sys_ui_sound(double sound, double priority) {
  if (!sys_sound_valid(sound)) return;
  platform::Handle h = audio::play(static_cast<int>(sound), priority, false);
  if (h >= 0) audio::set_gain(h, ov_vol_ui);
}

void orvik_do_continue(double) {
  if (cmd_visible == 1 || ov_pause == 1) return;
  if (ov_ui_visible == 0 && ov_ui_lock == 1) {
    ov_ui_visible = 1;
    // The click that brings the interface back does nothing else: no link under it follows.
    if (platform::mouse_check_button_released(platform::mb_left)) platform::mouse_clear(platform::mb_left);
    return;
  }
  ScriptState* s = self_state();
  if (!s) return;
  if (s->text_pause == 1) {
    s->text_pause = 0;
    return;
  }
  if (ov_text_auto == 1 && s->event_pause > -1) return;
  if (s->event_noskip == 1 || s->mouse_hover == 1) return;
  if (orvik_exists(all, orvik_type_option) == 1 || s->option_pause > 0) return;
  if (!(s->button_hover == platform::Value(-1))) return;
  // A tap comes onto a button, presses and lets go in one frame: the button, drawn after
  // this Step, has not seen the pointer yet, and takes the tap as its own.
  if ((widget_pressed() || widget_released()) && ov_log_visible == 0 && ov_ui_visible == 1 &&
      widget_pointer_on_any_drawn(s->ds_button))
    return;
  s->text_continue = 1;
}

void orvik_do_auto(double mode, std::optional<double> delay, double sound) {
  if (cmd_visible == 1 || ov_pause == 1) return;
  if (orvik_exists(all, orvik_type_option) == 1) return;
  ScriptState* s = self_state();
  if (s && s->event_noskip == 1) return;
  int change = resolve(mode, ov_text_auto);
  if (change == 0) return;
  if (change > 0) {
    ov_text_auto = 1;
    ov_text_auto_pause = 0;
    ov_text_auto_current = 0;
    if (delay) {
      ov_text_auto_pause = *delay;
      if (orvik_exists(all, orvik_type_text) == 0) ov_text_auto_current = *delay;
    }
  } else {
    ov_text_auto = 0;
    ov_text_auto_pause = 0;
    ov_text_auto_current = 0;
  }
  toggle_sound(sound);
}

void orvik_do_pause(double mode, double sound) {
  if (cmd_visible == 1) return;
  int change = resolve(mode, ov_pause);
  if (change > 0) {
    ov_pause = 1;
    toggle_sound(sound);
  } else if (change < 0 && ov_log_visible == 0) {
    ov_pause = 0;
    toggle_sound(sound);
  }
}

namespace {

void ui_display(double mode, std::optional<double> lock, double sound) {
  if (cmd_visible == 1 || ov_pause == 1) return;
  int change = resolve(mode, ov_ui_visible);
  if (change > 0) {
    ov_ui_visible = 1;
  } else if (change < 0) {
    ov_ui_visible = 0;
    if (lock && *lock < 2) ov_ui_lock = *lock;
  } else {
    return;
  }
  toggle_sound(sound);
}

}  // namespace

void orvik_do_ui_display(double mode) {
  ui_display(mode, std::nullopt, -1);
}

void orvik_do_ui_display(double mode, double lock_or_sound) {
  if (lock_or_sound > 1)
    ui_display(mode, std::nullopt, lock_or_sound);
  else
    ui_display(mode, lock_or_sound, -1);
}

void orvik_do_ui_display(double mode, double lock, double sound) {
  ui_display(mode, lock, sound);
}

void orvik_do_debug(double mode, double sound) {
  if (cmd_visible == 1) return;
  int change = resolve(mode, ov_debug);
  if (change == 0) return;
  ov_debug = change > 0 ? 1 : 0;
  toggle_sound(sound);
}

}  // namespace orvik
