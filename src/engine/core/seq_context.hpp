#pragma once
// What the sequencer, jumps, backlog and save files need of the rest of the engine and of
// the platform, gathered in one place (internal to engine/core).
#include <string>
#include <vector>

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/core/utilities.hpp"
#include "platform/containers.hpp"
#include "platform/runtime/instance.hpp"

namespace orvik {

// ---- script objects ----
// Every script object in instance order.
std::vector<platform::Instance*> script_objects();
std::string object_name_of(const platform::Instance& inst);

// Clears a script object (its pending jump gives back the drawing switch first), and with
// destroy 1 destroys it; an instance that is no script object is left alone.
void release_and_clear(platform::Instance& inst, bool destroy);
// The backward replay: clear, then init, on the same instance.
void object_replay_reset(platform::Instance& inst);

// Index of the first event carrying the label; -1 when none does or there is no list.
int label_index(const ScriptState& s, const platform::Value& label);

// ---- audio rows ----
// Stops and drops the one-shot rows, and the looping rows started after `target`, which a
// replay to it never reaches; returns copies of the other looping rows.
std::vector<std::vector<platform::Value>> take_looping_audio_rows(ScriptState& s, int target);
void put_audio_rows(ScriptState& s, const std::vector<std::vector<platform::Value>>& rows);
// The end-of-Step bookkeeping: pause with the engine, track positions, loop.
void track_audio_rows(ScriptState& s);

// The common end of a jump's start: default cursor, pause kept, request cleared.
void finish_jump_start(ScriptState& s);
// A jump ends where it stands (arrival, or an option block stopping a skip): the pause
// it kept comes back and drawing is switched on again.
void end_jump(ScriptState& s);

// ---- platform ----
double frame_time_seconds();
double game_speed();
bool fullscreen_now();
int window_width_now();
int window_height_now();
void view_set_camera_size(int view, double w, double h);
void view_set_port_size(int view, int w, int h);
// The application surface w x h and the GUI layer gui_w x gui_h, each changed only when it differs.
void app_surface_fit(int w, int h, int gui_w, int gui_h);
void set_drawing(bool on);
bool key_pressed_now(int key);
double gui_mouse_x();
double gui_mouse_y();
int current_room();
bool room_exists_now(int room);
void room_add_start_instance(int room, int object, double x, double y);
void room_go(int room);
void surface_release(int surface);
bool sound_valid(int sound);
std::string sound_name(int sound);
void sound_rewind_and_stop(int sound);
std::string font_name(int font);

}  // namespace orvik
