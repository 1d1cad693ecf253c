#include "engine/console/console.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/core/globals.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"
#include "platform/runtime/frame_loop.hpp"
#include "platform/system.hpp"

namespace orvik {

namespace {

// The functions behind the map's entries; the map stores an index into this table so that
// the map stays a plain container of values.
std::vector<CommandFn>& command_table() {
  static std::vector<CommandFn> table;
  return table;
}

// ---- the line is UTF-8; the caret counts characters ----
bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

std::size_t char_count(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if (!is_continuation(c)) n += 1;
  return n;
}

// Byte offset of the character at 0-based position pos (the end for pos past it).
std::size_t byte_offset(const std::string& s, std::size_t pos) {
  std::size_t i = 0;
  while (i < s.size() && pos > 0) {
    i += 1;
    while (i < s.size() && is_continuation(static_cast<unsigned char>(s[i]))) i += 1;
    pos -= 1;
  }
  return i;
}

void erase_char(std::string& s, std::size_t pos) {
  const std::size_t from = byte_offset(s, pos);
  if (from >= s.size()) return;
  s.erase(from, byte_offset(s, pos + 1) - from);
}

// In one pass, into a new text: replacing in place moves the rest of the line each time.
void replace_all(std::string& s, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t done = 0;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, done)) {
    out.append(s, done, at - done);
    out += to;
    done = at + from.size();
  }
  if (done == 0) return;
  out.append(s, done, std::string::npos);
  s = std::move(out);
}

std::string line_too_long() {
  return "Error: A line holds at most " + std::to_string(cmd_line_max) + " characters.";
}

double line_end() {
  return static_cast<double>(char_count(cmd_input)) + 1;
}

void reset_line() {
  cmd_input.clear();
  cmd_input_index = 1;
  cmd_input_result.clear();
  platform::keyboard_set_lastchar("");
  cmd_current = 0;
}

void register_commands() {
  sys_cmd_add("!!", cmd_firework);
  sys_cmd_add("exit", cmd_exit);
  sys_cmd_add("game_end", cmd_game_end);
  sys_cmd_add("game_restart", cmd_game_restart);
  sys_cmd_add("help", cmd_help);
  sys_cmd_add("localhelp", cmd_localhelp);
  sys_cmd_add("room_goto", cmd_orvik_room_goto);
  sys_cmd_add("show_debug_helpers", cmd_show_debug_helpers);
  sys_cmd_add("show_debug_overlay", cmd_show_debug_overlay);
  sys_cmd_add("show_debug_stats", cmd_show_debug_stats);
  sys_cmd_add("orvik_file_save", cmd_orvik_file_save);
  sys_cmd_add("orvik_file_load", cmd_orvik_file_load);
  sys_cmd_add("orvik_file_delete", cmd_orvik_file_delete);
  sys_cmd_add("orvik_goto", cmd_orvik_goto);
  sys_cmd_add("orvik_goto_unread", cmd_orvik_goto_unread);
  sys_cmd_add("orvik_log_clear", cmd_orvik_log_clear);
  sys_cmd_add("orvik_room_goto", cmd_orvik_room_goto);
  sys_cmd_add("orvik_set_lang", cmd_orvik_set_lang);
  sys_cmd_add("orvik_get_lang", cmd_orvik_get_lang);
  sys_cmd_add("orvik_set_renderlevel", cmd_orvik_set_renderlevel);
  sys_cmd_add("orvik_set_scale", cmd_orvik_set_scale);
  sys_cmd_add("orvik_set_speed", cmd_orvik_set_speed);
  sys_cmd_add("orvik_set_vol", cmd_orvik_set_vol);
  sys_cmd_add("orvik_version", cmd_orvik_version);
  sys_cmd_add("window_set_fullscreen", cmd_window_set_fullscreen);
}

void toggle_console(int sound, bool with_sound) {
  if (ov_log_visible == 1) return;
  const bool opening = cmd_visible != 1;
  cmd_visible = opening ? 1 : 0;
  reset_line();
  if (with_sound && platform::audio::sound_exists(sound) && !platform::audio::sound_is_playing(sound))
    platform::audio::play(sound, 1, false);
  if (opening) register_commands();
}

// Steps of the key handler that follow the key's own action.
void settle_line() {
  if (cmd_current > 0 && cmd_current != cmd_previous && platform::list_exists(ds_cmd_history)) {
    cmd_input = platform::list_get(ds_cmd_history, static_cast<int>(cmd_current) - 1).text();
    cmd_input_index = line_end();
  }
  cmd_previous = cmd_current;
  cmd_input_index = std::clamp(cmd_input_index, 1.0, line_end());
}

// Puts what this frame typed at the caret: keystrokes gathered by a slow frame each count,
// and those that came before the frame's last key (the Enter that runs the line) as well.
void insert_typed() {
  const std::size_t caret = static_cast<std::size_t>(std::max(0.0, cmd_input_index - 1));
  std::string typed = platform::keyboard_frame_text();
  if (typed.empty()) typed = platform::keyboard_lastchar();
  std::erase(typed, '#');
  if (typed.empty()) return;
  // Bytes are bounded too: stray continuation bytes count as no character.
  if (char_count(cmd_input) + char_count(typed) > cmd_line_max ||
      cmd_input.size() + typed.size() > 4 * cmd_line_max) {
    cmd_input_result = line_too_long();
    platform::keyboard_set_lastchar("");
    return;
  }
  cmd_current = 0;
  cmd_input.insert(byte_offset(cmd_input, caret), typed);
  cmd_input_index += static_cast<double>(char_count(typed));
  platform::keyboard_set_lastchar("");
}

void handle_key(int key) {
  namespace vk = platform::vk;
  const int history = platform::list_exists(ds_cmd_history) ? platform::list_size(ds_cmd_history) : -1;
  const std::size_t caret = static_cast<std::size_t>(std::max(0.0, cmd_input_index - 1));
  switch (key) {
    case vk::escape:
      sys_toggle_cmd();
      break;
    case vk::up:
      if (history >= 0 && cmd_current < history) cmd_current += 1;
      break;
    case vk::down:
      if (history >= 0 && cmd_current > 0) {
        cmd_current -= 1;
        if (cmd_current == 0) cmd_input.clear();
      }
      break;
    case vk::left:
      cmd_input_index -= 1;
      break;
    case vk::right:
      cmd_input_index += 1;
      break;
    case vk::home:
      cmd_input_index = 1;
      break;
    case vk::end:
      cmd_input_index = line_end();
      break;
    case vk::backspace:
      if (!cmd_input.empty() && caret > 0) {
        erase_char(cmd_input, caret - 1);
        cmd_input_index -= 1;
      }
      break;
    case vk::delete_key:
      if (!cmd_input.empty()) erase_char(cmd_input, caret);
      break;
    case vk::enter:
      sys_cmd_enter();
      break;
    default:
      break;
  }
}

}  // namespace

void sys_cmd_init() {
  cmd_current = 0;
  cmd_previous = 0;
  cmd_input.clear();
  cmd_input_default = "Input a command or type 'help' to learn more";
  cmd_input_result.clear();
  cmd_input_index = 1;
  cmd_input_time = 0;
  cmd_refresh = 1;
  // Surfaces outlive a restart; the bar's goes with it, while its handle is still ours.
  static const int restart_hook = platform::on_game_restart([] {
    if (cmd_surf >= 0 && platform::gfx::surface_exists(cmd_surf)) platform::gfx::surface_free(cmd_surf);
    cmd_surf = -1;
  });
  (void)restart_hook;
  cmd_surf = -1;
  cmd_x = 0;
  cmd_y = 0;
  cmd_alpha = 0;
  cmd_visible = 0;
  ds_cmd = -1;
  ds_cmd_history = -1;
  cmd_debug_overlay = 0;
}

void sys_cmd_add(const std::string& name, CommandFn command) {
  if (!platform::map_exists(ds_cmd)) ds_cmd = platform::map_create();
  auto& table = command_table();
  auto it = std::find(table.begin(), table.end(), command);
  if (command == nullptr || it == table.end()) {
    table.push_back(command);
    it = table.end() - 1;
  }
  platform::map_replace(ds_cmd, platform::Value(name),
                        platform::Value(static_cast<double>(it - table.begin())));
}

void sys_toggle_cmd() {
  toggle_console(-1, false);
}

void sys_toggle_cmd(int sound) {
  toggle_console(sound, true);
}

void sys_cmd_perform() {
  if (cmd_visible != 1) return;
  if (platform::keyboard_check(platform::vk::anykey)) {
    if (cmd_input_time >= 0.33)
      cmd_input_time = 0.3;
    else
      cmd_input_time += static_cast<double>(platform::delta_time_us()) / 1000000.0;
  }
  if (platform::keyboard_check_released(platform::vk::anykey)) cmd_input_time = 0;
  if (!platform::keyboard_check_pressed(platform::vk::anykey) && cmd_input_time < 0.33) return;

  cmd_input_result.clear();
  cmd_refresh = 1;
  // Esc closes the console whatever else the frame pressed after it.
  const int key = platform::keyboard_check_pressed(platform::vk::escape) ? platform::vk::escape
                                                                          : platform::keyboard_lastkey();
  insert_typed();
  handle_key(key);
  settle_line();
  // The key that closed the console was the console's: its release must not reach the
  // story once the console is gone (the Enter of "exit" would pick the hovered option).
  if (cmd_visible != 1) platform::keyboard_clear(key);
  platform::io_clear();
}

CommandLine sys_cmd_parse(const std::string& line) {
  CommandLine out;
  std::string work = line;
  // A typed "^," is a comma inside an argument; it hides as "\c" while the line is split.
  replace_all(work, "^,", "\\c");
  replace_all(work, ", ", ",");
  const std::size_t open = work.find('(');
  const std::size_t close = work.find(')');
  if (open == std::string::npos || close == std::string::npos) {
    out.name = work;
    return out;
  }
  std::string inner = close > open ? work.substr(open + 1, close - open - 1) : std::string();
  std::erase_if(inner, [](char c) { return c == '"' || c == '\''; });
  if (!inner.empty()) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = inner.find(',', from);
      std::string piece = inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      replace_all(piece, "\\c", ",");
      out.args.push_back(std::move(piece));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  out.name = line.substr(0, line.find('('));
  return out;
}

std::string sys_cmd_run(const CommandLine& line) {
  if (!platform::map_exists(ds_cmd) || !platform::map_has(ds_cmd, platform::Value(line.name)))
    return "Error: Unrecognized command";
  const platform::Value entry = platform::map_find(ds_cmd, platform::Value(line.name));
  const auto& table = command_table();
  const long long index = entry.is_number() ? entry.integer() : -1;
  if (index < 0 || index >= static_cast<long long>(table.size()) ||
      table[static_cast<std::size_t>(index)] == nullptr)
    return "Internal command error: Unrecognized function or script";
  const CommandFn fn = table[static_cast<std::size_t>(index)];
  const bool pass = !line.args.empty() && line.args.size() <= static_cast<std::size_t>(cmd_args_max);
  const platform::Value result = fn(pass ? line.args : CommandArgs{});
  return result.is_text() ? result.text() : std::string("Command executed successfully");
}

void sys_cmd_enter() {
  // A line set from elsewhere than the keyboard can be longer: it is neither run nor kept.
  if (char_count(cmd_input) > cmd_line_max) {
    cmd_input_result = line_too_long();
    cmd_current = 0;
    cmd_input.clear();
    cmd_input_index = 1;
    return;
  }
  cmd_input_result = sys_cmd_run(sys_cmd_parse(cmd_input));
  if (!platform::list_exists(ds_cmd_history)) ds_cmd_history = platform::list_create();
  if (!cmd_input.empty()) {
    platform::list_insert(ds_cmd_history, 0, platform::Value(cmd_input));
    if (platform::list_size(ds_cmd_history) > cmd_history_max)
      platform::list_delete(ds_cmd_history, platform::list_size(ds_cmd_history) - 1);
  }
  cmd_current = 0;
  cmd_input.clear();
  cmd_input_index = 1;
}

}  // namespace orvik
