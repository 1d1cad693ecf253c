#pragma once
// The debug console: a one-line command prompt that debug mode opens with the back-quote
// key. Its state is global, so one console serves every script object and outlives rooms.
// While open it takes the keyboard (sys_cmd_perform, called from every script object's
// Step), runs "name(arg, arg)" lines against the registered commands and shows the reply
// in a bar at the bottom of the display (sys_cmd_draw, from the draw call).
//
// `cmd_visible` itself lives with the player-input commands (engine/choices/input.hpp),
// which refuse their calls while it is 1.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/choices/input.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

inline double cmd_current = 0;   // history position: 0 the live line, n the n-th newest entry
inline double cmd_previous = 0;  // history position after the previous handled key
inline std::string cmd_input;
inline std::string cmd_input_default;
inline std::string cmd_input_result;  // while not empty the bar shows it instead of the line
inline double cmd_input_index = 1;    // caret: 1-based character position of the next insertion
inline double cmd_input_time = 0;     // key-repeat timer, seconds
inline double cmd_refresh = 1;        // 1: the bar's surface is redrawn at the next draw
inline int cmd_surf = -1;
inline double cmd_x = 0;  // caret offset from the text's left edge, pixels
inline double cmd_y = 0;  // slide offset below the resting place, pixels
inline double cmd_alpha = 0;
inline platform::Handle ds_cmd = -1;          // command name -> entry of the function table
inline platform::Handle ds_cmd_history = -1;  // entered lines, newest first

inline constexpr int cmd_history_max = 32;
inline constexpr int cmd_args_max = 32;
// Characters a line may hold: far more than any command needs, few enough that typing, a
// run and a redraw of the bar stay quick. Typing past it is refused with a reply that says so.
inline constexpr std::size_t cmd_line_max = 1000;

// A command receives the argument texts of its line (none when the line held none or more
// than 32). A text result is the reply; a number or no value means plain success.
using CommandArgs = std::vector<std::string>;
using CommandFn = platform::Value (*)(const CommandArgs& args);

// Every console global back to its default; the console closed. Runs at game start.
void sys_cmd_init();
// Maps the name to the function, creating the command map when needed; an earlier entry of
// the same name is replaced. A null function is kept as an entry that names no function.
void sys_cmd_add(const std::string& name, CommandFn command);
// Opens a closed console and closes an open one, except while the backlog is shown. The
// sound, when it exists and is not already playing, plays once at its own gain.
void sys_toggle_cmd();
void sys_toggle_cmd(int sound);
// The console's keyboard handler; does nothing while the console is closed.
void sys_cmd_perform();
// Draws the bar resting at (x, y), width x height pixels, fading and sliding with the
// console's state; the picture is cached in `cmd_surf`.
void sys_cmd_draw(double x, double y, double width, double height, int font, int background_colour,
                  int line_colour);

// ---- the parts of Enter, for the engine and tests ----
struct CommandLine {
  std::string name;
  CommandArgs args;
};
// Splits a typed line into the command name and its argument texts.
CommandLine sys_cmd_parse(const std::string& line);
// Runs one line as Enter does: the reply is stored in `cmd_input_result`, the line (as the
// command left `cmd_input`) goes into the history, the line is emptied.
void sys_cmd_enter();
// The reply a line gets, without touching the line or the history.
std::string sys_cmd_run(const CommandLine& line);

// The fixed help text shown by "localhelp".
const std::string& cmd_help_text();
// Where the game's own help page is expected: under the asset folder, never a typed path.
std::string cmd_help_path();

// The command functions.
platform::Value cmd_firework(const CommandArgs& args);
platform::Value cmd_exit(const CommandArgs& args);
platform::Value cmd_game_end(const CommandArgs& args);
platform::Value cmd_game_restart(const CommandArgs& args);
platform::Value cmd_help(const CommandArgs& args);
platform::Value cmd_localhelp(const CommandArgs& args);
platform::Value cmd_show_debug_helpers(const CommandArgs& args);
platform::Value cmd_show_debug_overlay(const CommandArgs& args);
platform::Value cmd_show_debug_stats(const CommandArgs& args);
platform::Value cmd_window_set_fullscreen(const CommandArgs& args);
platform::Value cmd_orvik_file_save(const CommandArgs& args);
platform::Value cmd_orvik_file_load(const CommandArgs& args);
platform::Value cmd_orvik_file_delete(const CommandArgs& args);
platform::Value cmd_orvik_goto(const CommandArgs& args);
platform::Value cmd_orvik_goto_unread(const CommandArgs& args);
platform::Value cmd_orvik_log_clear(const CommandArgs& args);
platform::Value cmd_orvik_room_goto(const CommandArgs& args);
platform::Value cmd_orvik_set_lang(const CommandArgs& args);
platform::Value cmd_orvik_get_lang(const CommandArgs& args);
platform::Value cmd_orvik_set_renderlevel(const CommandArgs& args);
platform::Value cmd_orvik_set_scale(const CommandArgs& args);
platform::Value cmd_orvik_set_speed(const CommandArgs& args);
platform::Value cmd_orvik_set_vol(const CommandArgs& args);
platform::Value cmd_orvik_version(const CommandArgs& args);

// The state of the performance overlay that "show_debug_overlay" switches; 1 shown.
inline double cmd_debug_overlay = 0;

}  // namespace orvik
