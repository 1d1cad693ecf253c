#pragma once
// The frame loop. One frame, in this order:
//   audio clocks advanced by the frame's duration; input; begin step; alarms; key events (held, pressed,
//   released); mouse events; gestures; step; end step; the room change, if one was requested; the draw passes
//   (per view: draw begin, draw, draw end); post-draw; the GUI layer (draw GUI begin,
//   draw GUI, draw GUI end); present; game end or restart, if requested.
// Instances run in creation order; draw events in depth order (larger depth first), ties
// in creation order. Destroyed instances are released between passes.
#include <cstdint>
#include <functional>

namespace platform {

// ---- time ----
// Fixed step: every frame lasts exactly 1/speed s (16667 us at 60 frames per second), and
// the clock advances by that much per frame. Otherwise real time.
void set_fixed_step(bool on);
bool fixed_step();
// Target frames per second (60 by default).
int game_get_speed();
void game_set_speed(int fps);
// Duration of the last frame in microseconds.
std::int64_t delta_time_us();
// Microseconds since the game started.
std::int64_t current_time_us();
// Frames run since the game started.
std::int64_t frame_count();
// Real time only: sleep at the end of each frame to hold the target rate.
void set_frame_pacing(bool on);

// ---- drawing switch ----
// Off: no draw event of any kind runs and nothing is presented, so the window keeps the
// last frame.
void set_draw_events_enabled(bool on);
bool draw_events_enabled();

// ---- game lifecycle ----
// Runs before the first room's instances are created, at start and after every restart.
void set_game_start_hook(std::function<void()> hook);
// Starts the game in a room (the first registered room when room < 0): start hook, the
// room's instances, room start and game start events. False when the room does not exist.
bool game_begin(int room = -1);
bool game_running();
// Ending and restarting are requested through system.hpp (request_game_end,
// request_game_restart) and taken at the end of the frame. Game end runs every instance's
// game end event and stops the loop. Restart destroys every instance (destroy events run),
// resets the audio, runs the restart hooks, resets rooms, views, input and the cursor, runs
// the start hook and enters the first room again.

// Runs one frame; false once the game has ended.
bool frame_run();
// Runs frames until the game ends or max_frames have run (max_frames < 0: no limit).
// Returns the number of frames run.
std::int64_t frame_loop_run(std::int64_t max_frames = -1);

// Destroys every instance (with their destroy events) and resets audio, rooms, views,
// input, time and the switches: the state before game_begin.
void runtime_reset();

}  // namespace platform
