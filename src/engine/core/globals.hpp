#pragma once
// The engine's globals: settings and cross-object state shared by every script object.
// sys_orvik_config (engine/core/config.hpp) gives each its default at game start and again
// on a game restart; nothing else creates them. Numbers are doubles as the stored data
// is; handles of tables and maps are ints (-1 none, -4 none for the lookup cache).
#include <string>

#include "platform/value.hpp"

namespace orvik {

// ---- identity and debugging ----
inline std::string ov_version;
inline double ov_debug = 0;
inline double ov_debug_helpers = 1;
inline double ov_debug_stats = 0;

// ---- mouse cursors: a sprite, or a built-in code (0 default, -1 none, -2 arrow, -21 hand) ----
inline double ov_cur_default = -2;
inline double ov_cur_pointer = -21;

// ---- display (pixels) ----
inline double dp_width = 0;
inline double dp_height = 0;
inline double dp_width_init = 0;
inline double dp_height_init = 0;
inline double dp_width_previous = 0;
inline double dp_height_previous = 0;
inline double dp_fullscreen = 0;
inline double dp_scale_view = -4;  // negative: scaling off
inline double ov_renderlevel = 0;

// ---- the one-entry lookup cache ----
inline int ds_pdata = -4;
inline int ds_ptype = -4;
inline int ds_pyindex = 0;
inline int ds_pxindex = 0;

// ---- backlog ----
inline int ds_log = -1;
inline int ds_log_button = -1;
inline int ds_log_queue = -1;
inline double ov_log_alpha = 0;
inline double ov_log_max = 0;
inline double ov_log_visible = 0;

// ---- story-state maps, created on first use ----
inline int ds_option_result = -1;
inline int ds_read = -1;
inline int ds_style = -1;

// ---- jump state ----
inline double ov_event_skip_pause = 0;
inline double ov_event_skip_read = 0;
inline double ov_event_skip_reset = -1;
inline int ov_room_object = -1;
inline platform::Value ov_room_event = -1;  // an event index or a label
inline double ov_room_event_perform = 1;

// ---- auto mode ----
inline double ov_text_auto = 0;
inline double ov_text_auto_pause = 0;
inline double ov_text_auto_current = 0;
inline double ov_text_auto_pause_indefinite = 0;

// The one reading of the auto type: 0 is timed (in auto mode a wait for a continue becomes
// a timed pause), any other value indefinite. True while such waits become timed.
inline bool sys_auto_timed() {
  return ov_text_auto == 1 && ov_text_auto_pause_indefinite == 0;
}

// ---- save files ----
// The story's chapter, written into the save record beside the event index so that a load
// cannot pair the index with another chapter; -1: none. A load sets it from the save (-1
// when the save holds none).
inline double ov_save_chapter = -1;

// ---- text defaults ----
inline double ov_lineheight_text = 1.5;
inline double ov_lineheight_label = 1.5;
inline double ov_halign_text = 0;
inline double ov_halign_label = 0;
inline double ov_speed_text = 25;
inline double ov_speed_label = 0;

// ---- language flags (-1: no language) ----
inline platform::Value ov_lang_text = -1;
inline platform::Value ov_lang_audio = -1;

// ---- interface, pause and volumes ----
inline double ov_ui_visible = 1;
inline double ov_ui_alpha = 1;
inline double ov_ui_lock = 1;
inline double ov_pause = 0;
inline double ov_vol_music = 1;
inline double ov_vol_sound = 1;
inline double ov_vol_ui = 1;
inline double ov_vol_voice = 1;
inline double ov_vol_vox = 1;

}  // namespace orvik
