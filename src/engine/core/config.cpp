/*
 * Fills the engine's globals with their starting values and offers small setters and queries on
 * top of them. These globals are shared by the whole engine, so a value set before the game start
 * hook runs is lost when sys_orvik_config assigns the defaults. Cursor changes from
 * orvik_set_cursor and from the hover switch both go through apply_cursor, and the draw call's
 * finish step drives the hover switch.
 */
#include "engine/core/config.hpp"

#include <algorithm>
#include <cmath>

#include "engine/console/console.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "platform/cursor.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/runtime/frame_loop.hpp"
#include "platform/runtime/views.hpp"
#include "platform/system.hpp"

namespace orvik {
namespace {

// A sprite index must be finite, whole and not negative before it is converted and looked up, so
// 3.5, NaN and -1 are all turned down without asking the platform.
bool is_sprite(double v) {
  return std::isfinite(v) && v >= 0 && v == std::floor(v) && platform::gfx::sprite_exists(to_index(v));
}

// Keeps one cursor in force at a time: a sprite hides the system shape, and a system shape clears
// the sprite with -1.
void apply_cursor(double v) {
  if (is_sprite(v)) {
    platform::set_cursor_sprite(to_index(v));
    platform::set_cursor(platform::cr_none);
  } else {
    // NaN names no shape: the arrow, as any unknown code gives.
    platform::set_cursor(std::isnan(v) ? platform::cr_default : to_index(v));
    platform::set_cursor_sprite(-1);
  }
}

// 0 text, 1 audio, anything else both (or, for a getter, neither).
double lang_slot(double type) {
  // Type 6 gives 0 and type 10 gives 4, clamped to 1. A fraction such as 6.5 gives 0.5, and NaN or
  // a negative type comes back unchanged, so these match neither slot.
  return type > 1 ? std::clamp(type - 6, 0.0, 1.0) : type;
}

}  // namespace

void sys_orvik_config() {
  ov_version = "Orvik version 1.0.8, build 020620";
  ov_debug = 0;
  ov_debug_helpers = 1;
  ov_debug_stats = 0;

  ov_cur_default = -2;
  ov_cur_pointer = -21;

  // The window size is read first because the initial and previous sizes below are copies of it.
  dp_width = platform::gfx::window_width();
  dp_height = platform::gfx::window_height();
  dp_width_init = dp_width;
  dp_height_init = dp_height;
  dp_width_previous = dp_width;
  dp_height_previous = dp_height;
  dp_fullscreen = 0;
  dp_scale_view = -4;
  ov_renderlevel = 0;

  ds_pdata = -4;
  ds_ptype = -4;
  ds_pyindex = 0;
  ds_pxindex = 0;

  ds_log = -1;
  ds_log_button = -1;
  ds_log_queue = -1;
  ov_log_alpha = 0;
  ov_log_max = 0;
  ov_log_visible = 0;

  ds_option_result = -1;
  ds_read = -1;
  ds_style = -1;

  ov_event_skip_pause = 0;
  ov_event_skip_read = 0;
  ov_event_skip_reset = -1;
  ov_room_object = -1;
  ov_room_event = -1;
  ov_room_event_perform = 1;
  ov_save_chapter = -1;

  ov_text_auto = 0;
  ov_text_auto_pause = 0;
  ov_text_auto_current = 0;
  ov_text_auto_pause_indefinite = 0;

  ov_lineheight_text = 1.5;
  ov_lineheight_label = 1.5;
  ov_halign_text = 0;
  ov_halign_label = 0;
  ov_speed_text = 25;
  ov_speed_label = 0;

  ov_lang_text = -1;
  ov_lang_audio = -1;

  ov_ui_visible = 1;
  ov_ui_alpha = 1;
  ov_ui_lock = 1;
  ov_pause = 0;
  ov_vol_music = 1;
  ov_vol_sound = 1;
  ov_vol_ui = 1;
  ov_vol_voice = 1;
  ov_vol_vox = 1;

  platform::gfx::draw_set_texture_repeat(false);
  // This has to follow the assignment of render level 0 above, which would otherwise undo the
  // choice for phones.
  const platform::OsKind os = platform::os_kind();
  if (os == platform::OsKind::ios || os == platform::OsKind::android) orvik_set_renderlevel(1);
}

void orvik_install() {
  platform::set_game_start_hook([] {
    sys_orvik_config();
    sys_cmd_init();
  });
}

void orvik_set_renderlevel(double level) {
  ov_renderlevel = std::isnan(level) ? 0 : std::clamp(level, 0.0, 2.0);
}

void orvik_set_scale(double view) {
  if (std::isnan(view)) return;
  // The view is stored before the negative test, so switching scaling off is recorded while the
  // sizes keep their last values. View 9 becomes 7.
  dp_scale_view = std::min(view, 7.0);
  if (dp_scale_view < 0) return;
  const platform::View v = platform::view_get(to_index(dp_scale_view));
  dp_width = v.w;
  dp_height = v.h;
  dp_width_init = dp_width_previous = dp_width;
  dp_height_init = dp_height_previous = dp_height;
  platform::display_set_gui_size(to_index(dp_width), to_index(dp_height));
}

void orvik_set_cursor(double default_cursor, double pointer_cursor) {
  // Sprites are never negative, so "-1 or above" also keeps every sprite.
  ov_cur_default = default_cursor >= -1 ? default_cursor : -2;
  // NaN fails the comparison too and takes the fallback. The pointer cursor is only stored here
  // and shows at the next hover change.
  ov_cur_pointer = pointer_cursor >= -1 ? pointer_cursor : -21;
  apply_cursor(ov_cur_default);
}

void orvik_set_lang(const platform::Value& language) {
  ov_lang_text = language;
  ov_lang_audio = language;
}

void orvik_set_lang(const platform::Value& language, double type) {
  const double slot = lang_slot(type);
  if (slot == 0) {
    ov_lang_text = language;
  } else if (slot == 1) {
    ov_lang_audio = language;
  } else {
    orvik_set_lang(language);
  }
}

platform::Value orvik_get_lang(double type) {
  const double slot = lang_slot(type);
  if (slot == 0) return ov_lang_text;
  if (slot == 1) return ov_lang_audio;
  return {};
}

double orvik_is_debug() {
  return ov_debug;
}
double orvik_is_ui_displayed() {
  return ov_ui_visible;
}
double orvik_is_auto() {
  return ov_text_auto;
}

double orvik_is_paused() {
  const ScriptState* s = self_state();
  // An event_skip of 0 or more marks the jump; with no calling script object the engine pause is
  // the answer.
  if (s && s->event_skip >= 0) return ov_event_skip_pause;
  return ov_pause;
}

// mouse_hover_check remembers the last state, so repeated calls with the same state do nothing. It
// is updated even while mouse_hover_enable is off, so enabling that during a hover shows the
// pointer cursor only at the next entry.
void sys_mouse_hover(double state) {
  EngineObjectState* s = self_engine_state();
  if (!s) return;
  if (state == 1) {
    if (s->mouse_hover_check != 0) return;
    if (s->mouse_hover_enable == 1) apply_cursor(ov_cur_pointer);
    s->mouse_hover_check = 1;
  } else if (s->mouse_hover_check == 1) {
    if (s->mouse_hover_enable == 1) apply_cursor(ov_cur_default);
    s->mouse_hover_check = 0;
  }
}

}  // namespace orvik
