/*
 * Gathers the script objects, clears or rebuilds one on behalf of whoever calls, and keeps each
 * object's audio table in step with playback; the rest are thin calls into the platform for
 * timing, window, views, rooms, sounds and fonts. Clearing and init act on the calling instance,
 * so both wrappers here first make their target that instance. Audio rows can outlive a rebuild:
 * they are copied out as plain values, then appended to whatever table the state holds afterwards.
 */
#include "engine/core/seq_context.hpp"

#include "engine/console/console.hpp"
#include "engine/core/config.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/object.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/runtime.hpp"

namespace orvik {

namespace ca = col::audio;

// ---- script objects ----

std::vector<platform::Instance*> script_objects() {
  // Keeps the platform's instance order; a save made outside a script object takes the front
  // entry.
  std::vector<platform::Instance*> out;
  for (platform::Instance* inst : platform::instances_of(platform::all_instances)) {
    if (is_script_object(*inst)) out.push_back(inst);
  }
  return out;
}

std::string object_name_of(const platform::Instance& inst) {
  return platform::object_get_name(inst.object_index());
}

// Tells the sequencer before the tables go. An instance without script state is left alone, and
// destroy also removes the instance itself.
void release_and_clear(platform::Instance& inst, bool destroy) {
  ScriptState* s = script_state(inst);
  if (!s) return;
  sys_sequencer_cleared(*s);
  SelfScope scope(&inst);
  orvik_object_clear(destroy ? 1 : 0);
}

// Clear has to come first, because init expects an instance without tables. The sequencer is not
// notified here, unlike in release_and_clear, and its bookkeeping in the state survives both
// calls.
void object_replay_reset(platform::Instance& inst) {
  SelfScope scope(&inst);
  orvik_object_clear(0);
  orvik_object_init();
}

// ---- audio rows ----

namespace {

bool even_kind(int kind) {
  return kind % 2 == 0;
}

int cell_int(platform::Handle t, int c, int r) {
  return to_index(platform::grid_cell(t, c, r).number());
}

void stop_sound(platform::Handle t, int c, int r) {
  int h = cell_int(t, c, r);
  // A cell of 0 or -1 names no sound, so only positive handles reach the audio calls.
  if (h > 0 && platform::audio::is_playing(h)) platform::audio::stop(h);
}

}  // namespace

std::vector<std::vector<platform::Value>> take_looping_audio_rows(ScriptState& s, int target) {
  std::vector<std::vector<platform::Value>> kept;
  platform::Handle t = s.ds_audio;
  if (!platform::grid_exists(t)) return kept;
  int w = platform::grid_width(t);
  // Runs from the last row up, so a deletion shifts only rows already checked.
  for (int r = platform::grid_height(t) - 1; r >= 0; --r) {
    // Even kinds play once and are dropped; odd kinds loop and stay only if they began by the
    // target. With target 5, a loop started at event 5 is kept and one started at 6 is stopped.
    if (even_kind(cell_int(t, ca::audio_kind, r)) || cell_int(t, ca::start_event, r) > target) {
      stop_sound(t, ca::sound_inst, r);
      stop_sound(t, ca::prev_sound_inst, r);
      s.ds_audio = t = sys_grid_delete(t, r);
    }
  }
  // These are copies: the rows also stay in the table, so putting them back without a reset in
  // between would double them.
  for (int r = 0; r < platform::grid_height(t); ++r) {
    std::vector<platform::Value> row(static_cast<std::size_t>(w));
    for (int c = 0; c < w; ++c) row[static_cast<std::size_t>(c)] = platform::grid_get(t, c, r);
    kept.push_back(std::move(row));
  }
  return kept;
}

void put_audio_rows(ScriptState& s, const std::vector<std::vector<platform::Value>>& rows) {
  platform::Handle t = s.ds_audio;
  if (!platform::grid_exists(t) || rows.empty()) return;
  int w = platform::grid_width(t);
  int h = platform::grid_height(t);
  // Existing rows stay in front: with 2 rows present, 3 restored ones land at indices 2 to 4.
  platform::grid_resize(t, w, h + static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int r = h + static_cast<int>(i);
    for (int c = 0; c < w && c < static_cast<int>(rows[i].size()); ++c) {
      platform::grid_set(t, c, r, rows[i][static_cast<std::size_t>(c)]);
    }
  }
}

void track_audio_rows(ScriptState& s) {
  platform::Handle t = s.ds_audio;
  if (!platform::grid_exists(t)) return;
  namespace au = platform::audio;
  int rows = platform::grid_height(t);
  for (int r = 0; r < rows; ++r) {
    int kind = cell_int(t, ca::audio_kind, r);
    int inst = cell_int(t, ca::sound_inst, r);
    // Other kinds do not follow ov_pause, and an ov_pause other than 0 or 1 changes nothing.
    if (kind >= 0 && kind <= 2) {
      if (ov_pause == 1 && !au::is_paused(inst)) au::pause(inst);
      if (ov_pause == 0 && au::is_paused(inst)) au::resume(inst);
    }
    if (au::is_paused(inst)) continue;
    double pos = platform::grid_cell(t, ca::track_pos, r).number();
    double end = platform::grid_cell(t, ca::loop_end, r).number();
    // A play-once row that reached its end rests here and is not advanced again.
    if (pos >= end) continue;
    // While ov_event_skip_reset is 0, rows started by the current event keep their position.
    bool held = ov_event_skip_reset == 0 && cell_int(t, ca::start_event, r) == s.event_current;
    if (!held) pos += s.time_frame * platform::grid_cell(t, ca::pitch, r).number();
    if (pos >= end) {
      pos = end;
      // With end 10 and loop start 4, a position of 10.01 becomes 4 for a loop, dropping the
      // overshoot, and 10 for a play-once row.
      if (!even_kind(kind)) {
        double start = platform::grid_cell(t, ca::loop_start, r).number();
        au::set_position(inst, start);
        pos = start;
      }
    }
    platform::grid_set(t, ca::track_pos, r, pos);
  }
}

// ---- platform ----

double frame_time_seconds() {
  return static_cast<double>(platform::delta_time_us()) / 1000000.0;
}

double game_speed() {
  int fps = platform::game_get_speed();
  // Falls back to 60 so callers get a positive speed.
  return fps > 0 ? fps : 60;
}

bool fullscreen_now() {
  return platform::gfx::window_fullscreen();
}
int window_width_now() {
  return platform::gfx::window_width();
}
int window_height_now() {
  return platform::gfx::window_height();
}

void view_set_camera_size(int view, double w, double h) {
  // Reads the view first so that only the size changes and the camera keeps its position.
  platform::View v = platform::view_get(view);
  platform::view_set_camera(view, v.x, v.y, w, h);
}

void view_set_port_size(int view, int w, int h) {
  platform::View v = platform::view_get(view);
  platform::view_set_port(view, v.port_x, v.port_y, w, h);
}

void app_surface_fit(int w, int h, int gui_w, int gui_h) {
  // Each size is compared first, so a call with the sizes already in force resizes nothing.
  if (platform::app_surface_width() != w || platform::app_surface_height() != h) platform::app_surface_resize(w, h);
  if (platform::display_get_gui_width() != gui_w || platform::display_get_gui_height() != gui_h)
    platform::display_set_gui_size(gui_w, gui_h);
}

void set_drawing(bool on) {
  platform::set_draw_events_enabled(on);
}
bool key_pressed_now(int key) {
  return platform::keyboard_check_pressed(key);
}
double gui_mouse_x() {
  return platform::mouse_gui_x();
}
double gui_mouse_y() {
  return platform::mouse_gui_y();
}
int current_room() {
  return platform::room_current();
}
bool room_exists_now(int room) {
  return platform::room_exists(room);
}
void room_add_start_instance(int room, int object, double x, double y) {
  platform::room_add_instance(room, object, x, y);
}
void room_go(int room) {
  platform::room_goto(room);
}
void surface_release(int surface) {
  platform::gfx::surface_free(surface);
}
bool sound_valid(int sound) {
  return platform::audio::sound_exists(sound);
}
std::string sound_name(int sound) {
  return platform::audio::sound_get_name(sound);
}

// Takes the sound itself, not the handle of one playing instance as stop_sound does.
void sound_rewind_and_stop(int sound) {
  if (!platform::audio::sound_exists(sound)) return;
  platform::audio::sound_set_start(sound, 0);
  platform::audio::sound_stop(sound);
}

std::string font_name(int font) {
  return platform::gfx::font_get_name(font);
}

}  // namespace orvik
