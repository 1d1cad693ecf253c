// The console's commands. Each reads its argument texts by the rules of its kind of
// argument, refuses what it cannot read before calling anything, then calls one engine
// operation and answers with a fixed text.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/audio/audio.hpp"
#include "engine/console/console.hpp"
#include "engine/console/firework.hpp"
#include "engine/core/code_actions.hpp"
#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/save_file.hpp"
#include "engine/core/script_state.hpp"
#include "engine/text/text_settings.hpp"
#include "platform/asset_list.hpp"
#include "platform/audio/audio.hpp"
#include "platform/files.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace orvik {

namespace {

using platform::Value;

// Refusals used by more than one command. A refusal is an ordinary text result, so sys_cmd_run
// passes it on as the reply exactly as it does a success text; only the wording tells them apart.
const char* const wrong_count = "Error: Wrong number of arguments";
const char* const wrong_count_word = "Error: Wrong number of arguments (value must be true or false)";
const char* const not_truth = "Error: Value must be true or false";
const char* const not_number = "Error: Value must be a number";
const char* const bad_object = "Error: Unrecognized object";
const char* const bad_lang_type = "Error: Unrecognized language type";

// Exactly "false" is off; anything else, or nothing, is on.
double off_word(const CommandArgs& args, std::size_t i) {
  // The size test comes first, so a left-out optional argument is never indexed and reads as 1.
  // Nothing is refused here: "False", "0" and "no" all give 1 too.
  return i < args.size() && args[i] == "false" ? 0 : 1;
}

// The strict counterpart of off_word: "True", "1" and an empty text give nullopt, which lets the
// caller refuse before it has changed anything.
std::optional<double> truth_word(const std::string& s) {
  if (s == "true") return 1;
  if (s == "false") return 0;
  return std::nullopt;
}

// Infinities and NaN are refused along with unreadable text, so the range tests and rounding in
// the commands only ever meet finite values.
std::optional<double> number(const std::string& s) {
  double n = 0;
  if (!platform::text_to_number(s, n) || !std::isfinite(n)) return std::nullopt;
  return n;
}

// Looks at ASCII letters only. The bytes of other UTF-8 characters do not count, so a word made
// solely of those is not taken as a text by letter_test but has to read as a number.
bool has_letter(const std::string& s) {
  for (char c : s)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

// A sign, a point or a space makes this false, as does an empty text. In cmd_orvik_room_goto "12"
// therefore becomes the number 12, while "-1" and "1.5" are passed on as texts.
bool only_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A text with a letter stays a text; any other must read as a number.
std::optional<Value> letter_test(const std::string& s) {
  // Letters are tested before the number is tried, so "1e3" stays the text "1e3" even if the
  // number reader would accept it.
  if (has_letter(s)) return Value(s);
  if (auto n = number(s)) return Value(*n);
  return std::nullopt;
}

// Whole numbers without a decimal point; others as short as they stay exact enough.
std::string write_number(double n) {
  // From 1e15 upwards whole numbers take the short form as well: 250 is left to number_to_text,
  // 1e15 becomes "1e+15" and 0.123456789 becomes "0.123457".
  if (n == std::floor(n) && std::fabs(n) < 1e15) return platform::number_to_text(n);
  // With six significant digits the longest result is of the kind "-1.23457e-308", which fits with
  // room to spare.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", n);
  return buf;
}

// A language flag can be a text or a number, since cmd_orvik_set_lang accepts both; numbers go
// through write_number so replies show them in one style.
std::string write_value(const Value& v) {
  return v.is_number() ? write_number(v.number()) : v.to_string();
}

// The language type by the letter test and the two keywords; nullopt when refused.
std::optional<double> language_type(const std::string& s) {
  if (has_letter(s)) {
    // Once a letter is present only the two keywords count and the text is never tried as a
    // number, so "1e0" is refused.
    if (s == "orvik_type_text") return 0;
    if (s == "orvik_type_audio") return 1;
    return std::nullopt;
  }
  // No range is checked here. cmd_orvik_set_lang passes the number on as it is, and
  // cmd_orvik_get_lang does its own sorting of the values.
  return number(s);
}

// Each lookup reports a missing name with a negative index, and the search stops at the first kind
// of asset that knows the name.
bool any_asset(const std::string& name) {
  return platform::object_find(name) >= 0 || platform::room_find(name) >= 0 ||
         platform::gfx::sprite_find(name) >= 0 || platform::audio::sound_find(name) >= 0 ||
         platform::gfx::font_find(name) >= 0 || platform::gfx::shader_find(name) >= 0 ||
         script_find(name) >= 0;
}

// The switch is a reference to an engine global, so assigning it is the whole effect. One argument
// sets it, none flips it, and a refused argument leaves it as it was.
platform::Value debug_switch(double& sw, const CommandArgs& args, const char* visible, const char* hidden) {
  if (args.size() > 1) return Value(wrong_count);
  if (args.size() == 1) {
    auto t = truth_word(args[0]);
    if (!t) return Value(not_truth);
    sw = *t;
  } else {
    sw = sw == 1 ? 0 : 1;
  }
  return Value(sw == 1 ? visible : hidden);
}

}  // namespace

// ---- game, window and debug display ----

Value cmd_firework(const CommandArgs&) {
  cmd_firework_burst(platform::mouse_x(), platform::mouse_y(), 16777215);
  return Value("Woohoo!");
}

Value cmd_exit(const CommandArgs&) {
  // Closing empties the line through reset_line before sys_cmd_enter looks at it again, so "exit"
  // never enters the history. The empty result becomes the generic success text, which the next
  // opening clears.
  sys_toggle_cmd();
  return Value();
}

Value cmd_game_end(const CommandArgs&) {
  platform::request_game_end();
  return Value("Game closed");
}

Value cmd_game_restart(const CommandArgs&) {
  // The cleanup precedes the request, so it is done whenever the platform acts on the restart.
  orvik_log_clear(0);
  sys_queue_destroy("log");
  platform::request_game_restart();
  return Value("Game restarted");
}

// The text is built on the first call and lives until the program ends, so the returned reference
// stays valid. It is kept by hand: registering a command does not list it here, and the 32 stored
// commands repeat cmd_history_max.
const std::string& cmd_help_text() {
  static const std::string text =
      "ORVIK CONSOLE COMMANDS\n"
      "(Commands are case sensitive)\n"
      "\n"
      "exit - Close the console\n"
      "help - Display this dialog\n"
      "game_end() - Exit the game\n"
      "game_restart() - Restart the game\n"
      "show_debug_helpers(true/false) - Enable or disable wireframe overlays (affects performance)\n"
      "show_debug_overlay(true/false) - Enable or disable live performance info\n"
      "show_debug_stats(true/false) - Enable or disable live engine info (affects performance)\n"
      "orvik_file_save(filename) - Save Orvik data to a file\n"
      "orvik_file_load(filename) - Load previously saved Orvik data\n"
      "orvik_file_delete(filename) - Delete previously saved Orvik data\n"
      "orvik_goto(event, [object, perform]) - Jump to a specific engine event\n"
      "orvik_goto_unread([perform]) - Jump to the nearest option or unread event\n"
      "orvik_log_clear([destroy]) - Clear the backlog and optionally destroy the log object\n"
      "orvik_room_goto(room, [event, object], [perform]) - Jump to a specific room and optional event\n"
      "orvik_set_lang(lang, [type]) - Set the active language flag for text, audio, or both\n"
      "orvik_get_lang(type) - Display the active language flag for text or audio\n"
      "orvik_set_renderlevel(level) - Set renderlevel, where 0 is default\n"
      "orvik_set_scale(view) - Set a viewport to scale to window dimensions\n"
      "orvik_set_speed(speed) - Set the text typewriter effect speed\n"
      "orvik_set_vol(type, vol, [fade]) - Set the global volume offset for a particular type of sound\n"
      "orvik_version() - Display the current Orvik version and build date\n"
      "window_set_fullscreen(true/false) - Set window display mode\n"
      "\n"
      "ADDITIONAL CONTROLS\n"
      "up arrow - Previous command (max 32 stored commands)\n"
      "down arrow - Next command (max 32 stored commands)\n"
      "enter - Execute command\n"
      "escape - Close console";
  return text;
}

std::string cmd_help_path() {
  // With an error code, absolute() reports a failure instead of throwing, and the unresolved asset
  // path is used then. The normalising step works on the text alone and does not touch the disk.
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(platform::asset_path("help/index.html"), ec);
  return ec ? platform::asset_path("help/index.html") : p.lexically_normal().string();
}

Value cmd_help(const CommandArgs& args) {
  // Only the game's own page is ever opened; nothing typed reaches the address.
  const std::string path = cmd_help_path();
  // The browser is tried only when the page exists. A missing page and a failed opening both fall
  // through to the built-in dialog.
  if (platform::path_is_file(path) && platform::open_url("file:" + path))
    return Value("Opened help file in default browser");
  return cmd_localhelp(args);
}

Value cmd_localhelp(const CommandArgs&) {
  platform::show_message_blocking("Orvik console", cmd_help_text());
  return Value("Opened internal help dialog");
}

Value cmd_show_debug_helpers(const CommandArgs& args) {
  return debug_switch(ov_debug_helpers, args, "Orvik debug helpers are visible",
                      "Orvik debug helpers are hidden");
}

Value cmd_show_debug_stats(const CommandArgs& args) {
  return debug_switch(ov_debug_stats, args, "Orvik debug stats are visible", "Orvik debug stats are hidden");
}

Value cmd_show_debug_overlay(const CommandArgs& args) {
  // Unlike the helpers and stats switches, this one has no flip: the wanted state must be given.
  if (args.size() != 1) return Value(wrong_count_word);
  auto t = truth_word(args[0]);
  if (!t) return Value(not_truth);
  // The global only records the state; the platform call below applies it. The two have to change
  // together.
  cmd_debug_overlay = *t;
  platform::set_performance_overlay(*t == 1);
  return Value(*t == 1 ? "Durnhold debug overlay is visible (*WARNING*: Active debug functions may impact "
                         "reported performance!)"
                       : "Durnhold debug overlay is hidden");
}

Value cmd_window_set_fullscreen(const CommandArgs& args) {
  if (args.size() != 1) return Value(wrong_count_word);
  auto t = truth_word(args[0]);
  if (!t) return Value(not_truth);
  platform::gfx::window_set_fullscreen(*t == 1);
  return Value(*t == 1 ? "Set window mode to fullscreen" : "Set window mode to windowed");
}

// ---- engine control ----

Value cmd_orvik_file_save(const CommandArgs& args) {
  if (args.empty() || args.size() > 2) return Value(wrong_count);
  // The second argument is optional and never refused: a file name alone gives 1, and only "false"
  // gives 0.
  const double form = off_word(args, 1);
  // Success here is exactly 1, whereas loading and deleting below treat only 0 as failure.
  if (orvik_file_save(args[0], form) != 1) return Value("Error: File could not be written.");
  return Value(form == 1 ? "Wrote encrypted file to storage" : "Wrote unencrypted file to storage");
}

Value cmd_orvik_file_load(const CommandArgs& args) {
  if (args.size() != 1) return Value(wrong_count);
  if (orvik_file_load(args[0]) == 0) return Value("Error: File not found");
  return Value("Restored engine state");
}

Value cmd_orvik_file_delete(const CommandArgs& args) {
  if (args.size() != 1) return Value(wrong_count);
  if (orvik_file_delete(args[0]) == 0) return Value("Error: Delete failed or file not found");
  return Value("File successfully deleted");
}

Value cmd_orvik_goto(const CommandArgs& args) {
  if (args.empty() || args.size() > 3) return Value(wrong_count);
  // An event may be a label or a number: "intro" is passed on as a text, "3" as the number 3, and
  // "3-" is refused if it does not read as a number.
  auto event = letter_test(args[0]);
  if (!event) return Value(not_number);
  if (args.size() == 1) {
    orvik_goto(*event);
    return Value("Jumped to local event");
  }
  double object = -1;
  // The word "self" stands for the object type of the instance currently in scope. There may be
  // none, hence the null check before its index is read.
  if (args[1] == "self") {
    platform::Instance* me = self();
    if (!me) return Value(bad_object);
    object = me->object_index();
  } else {
    object = platform::object_find(args[1]);
    if (object < 0) return Value(bad_object);
  }
  orvik_goto(*event, object, off_word(args, 2));
  return Value("Jumped to object event");
}

Value cmd_orvik_goto_unread(const CommandArgs& args) {
  // The argument count is not checked; anything after the first argument is ignored.
  orvik_goto_unread(off_word(args, 0));
  return Value("Jumped to first option or unread event");
}

Value cmd_orvik_log_clear(const CommandArgs& args) {
  if (args.size() > 1) return Value(wrong_count);
  platform::Instance* log = nullptr;
  // The log is recognised by a variable it carries, not by its object type. The test on the
  // pointer keeps the first match when several instances have that variable.
  platform::with_object(platform::all_instances, [&](platform::Instance& inst) {
    if (!log && inst.has_var("log_touch_active")) log = &inst;
  });
  if (!log) return Value("Error: Log object not found");
  double destroy = 0;
  if (!args.empty()) {
    // Read after the search, so without a log the reply is "Log object not found" even when the
    // argument is bad too.
    auto t = truth_word(args[0]);
    if (!t) return Value(not_truth);
    destroy = *t;
  }
  // Makes the log the current instance for the call below, in place of the one whose Step runs the
  // console; it must therefore be set up first.
  SelfScope scope(log);
  orvik_log_clear(destroy);
  return Value("Log cleared successfully");
}

Value cmd_orvik_room_goto(const CommandArgs& args) {
  if (args.empty() || args.size() > 4) return Value(wrong_count);
  Value event;
  int object = -1;
  if (args.size() > 1) {
    // Digits too many for a number still name an index past the end.
    if (only_digits(args[1]))
      event = Value(number(args[1]).value_or(std::numeric_limits<double>::max()));
    else
      event = Value(args[1]);
    // Only a name that is no asset at all is refused; an asset that is no object type
    // addresses no instance, so the room still changes and nothing jumps.
    if (args.size() < 3 || !any_asset(args[2])) return Value(bad_object);
    object = platform::object_find(args[2]);
  }
  // Looked up after the event and object, so a bad object is reported ahead of a bad room. In both
  // cases nothing has been changed yet.
  const int room = platform::room_find(args[0]);
  if (room < 0) return Value("Error: Unrecognized room");
  if (args.size() == 1) {
    orvik_room_goto(room);
    return Value("Jumped to room");
  }
  orvik_room_goto(room, event, object, off_word(args, 3));
  return Value("Jumped to room and skipped to target event");
}

Value cmd_orvik_set_lang(const CommandArgs& args) {
  if (args.empty() || args.size() > 2) return Value(wrong_count);
  auto lang = letter_test(args[0]);
  if (!lang) return Value(not_number);
  if (args.size() == 2) {
    auto type = language_type(args[1]);
    if (!type) return Value(bad_lang_type);
    orvik_set_lang(*lang, *type);
  } else {
    orvik_set_lang(*lang);
  }
  return Value("Language flag successfully set");
}

Value cmd_orvik_get_lang(const CommandArgs& args) {
  if (args.size() != 1) return Value(wrong_count);
  auto type = language_type(args[0]);
  if (!type) return Value(bad_lang_type);
  const double t = *type;
  // Stays null for numbers in neither group. For example 3 and 1.5 count as text and 7 as audio,
  // while 0.5, 6.5 and negative numbers get no wording and are refused below.
  const char* wording = nullptr;
  if (t == 0 || (t > 1 && t <= 6)) wording = "Text language is currently: ";
  if (t == 1 || t >= 7) wording = "Audio language is currently: ";
  const Value flag = orvik_get_lang(t);
  if (!wording || flag.is_undefined()) return Value(bad_lang_type);
  return Value(std::string(wording) + write_value(flag));
}

Value cmd_orvik_set_renderlevel(const CommandArgs& args) {
  if (args.size() != 1) return Value(wrong_count);
  auto level = number(args[0]);
  if (!level) return Value(not_number);
  orvik_set_renderlevel(*level);
  // Reports the engine's global after the call rather than the typed number, so the reply shows
  // the level actually in force.
  return Value("Renderlevel successfully set to " + write_number(ov_renderlevel));
}

Value cmd_orvik_set_scale(const CommandArgs& args) {
  if (args.size() != 1) return Value(wrong_count);
  if (args[0] == "none") {
    // Lies outside the 0 to 7 accepted below, so no typed view number can be mistaken for "none".
    orvik_set_scale(-4);
    return Value("View scaling disabled");
  }
  auto view = number(args[0]);
  // Views are numbered; a fraction names none of them.
  if (!view || *view < 0 || *view > 7 || *view != std::floor(*view))
    return Value("Error: invalid view. Input view must be 0-7, or keyword 'none' to disable scaling.");
  orvik_set_scale(*view);
  return Value("Enabled scaling for View " + write_number(*view));
}

Value cmd_orvik_set_speed(const CommandArgs& args) {
  if (args.empty()) return Value(wrong_count);
  // The speed is the last argument however many there are. With two or more, the first names the
  // target and those in between are ignored.
  auto speed = number(args.back());
  if (!speed) return Value(not_number);
  std::string target;
  if (args.size() == 1) {
    orvik_set_speed(*speed);
    target = "all";
  } else {
    // The target is passed as a text even when it consists of digits.
    orvik_set_speed(Value(args[0]), *speed);
    target = "\"" + args[0] + "\"";
  }
  // Zero and negative speeds are both reported as instant.
  if (*speed > 0) return Value("Set " + target + " text speed to " + write_number(*speed) + " CPS");
  return Value("Set " + target + " text speed to instant");
}

Value cmd_orvik_set_vol(const CommandArgs& args) {
  if (args.size() < 2) return Value(wrong_count);
  // Words must match exactly, and the matching number is what the engine receives. The numbers
  // themselves are not accepted as a typed argument.
  static const std::pair<const char*, double> types[] = {{"audio_type_sound", 0}, {"audio_type_voice", 1},
                                                         {"audio_type_music", 2}, {"audio_type_vox", 3},
                                                         {"audio_type_ui", 4},    {"all", -3}};
  std::optional<double> type;
  for (const auto& [word, value] : types)
    if (args[0] == word) type = value;
  if (!type) return Value("Error: Unknown audio type");
  auto volume = number(args[1]);
  // Starts out holding 0, so a left-out fade passes the check below, while an unreadable one
  // replaces it with nullopt and is refused.
  std::optional<double> fade = 0.0;
  if (args.size() > 2) fade = number(args[2]);
  if (!volume || !fade) return Value(not_number);
  orvik_set_vol(*type, *volume, *fade);
  // The volume is a fraction shown as a percentage: 0.5 gives "50%". Rounding hides binary
  // remainders, as 0.29 times 100 falls just short of 29. No upper limit applies here, so 1.5
  // reads "150%".
  return Value("Set " + args[0] + " volume to " + write_number(std::round(*volume * 100)) + "%");
}

Value cmd_orvik_version(const CommandArgs&) {
  return Value(ov_version);
}

}  // namespace orvik
