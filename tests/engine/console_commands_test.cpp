// The console's commands: their replies as a table, and what each one changes.
#include <filesystem>
#include <fstream>

#include "console_support.hpp"
#include "engine/audio/audio.hpp"
#include "engine/console/firework.hpp"
#include "engine/core/config.hpp"
#include "engine/core/log_record.hpp"
#include "engine/text/text_settings.hpp"
#include "platform/asset_list.hpp"
#include "platform/files.hpp"
#include "platform/system.hpp"
#include "platform/temp_save_dir.hpp"

namespace {

using namespace orvik;
using console_test::Console;
using platform::Value;

// One row of a reply table: the line as typed, and the reply that must match it character for
// character.
struct Reply {
  std::string line, reply;
};

// The script object of each test stands in a story of five events. The story hook is a static
// member that captures the fixture, so it must not be called once the fixture is gone.
class ConsoleCommands : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    // Five events that hold, so that jumps have somewhere to go.
    story::StoryA::blocks = [this](story::StoryA&) {
      for (auto& p : probes)
        if (orvik_event()) story::count(p, 100000);
    };
    // The hook only takes effect while frames run, so two frames let the object walk its events
    // before a test types a command.
    h.run(2);
  }
  // Lines run in table order against the same globals and object, so a row sees what the rows
  // before it left behind. A mismatch prints the line and the table goes on.
  void expect_replies(std::initializer_list<Reply> cases) {
    for (const Reply& c : cases) EXPECT_EQ(run_line(c.line), c.reply) << c.line;
  }
  // Looked up through obj on each call, so it follows along when a test puts a new object there.
  ScriptState& s() { return obj->s(); }

  // One counter per event: the size of this array is the number of events in the story.
  story::Probe probes[5];
};

// The words are compared exactly: "TRUE", "yes", "on" and "1" are all refused, and so is " true",
// because the space after the opening parenthesis stays part of the argument. Empty parentheses
// count as no argument, which the window command refuses.
TEST_F(ConsoleCommands, RefusalsOfTheDisplayAndWindowCommands) {
  // Taken before the refused lines, so the checks at the end compare with what really stood there
  // and not with assumed defaults.
  const double helpers = ov_debug_helpers, stats = ov_debug_stats;
  expect_replies({
      {"show_debug_helpers(true, false)", "Error: Wrong number of arguments"},
      {"show_debug_helpers(yes)", "Error: Value must be true or false"},
      {"show_debug_stats(TRUE)", "Error: Value must be true or false"},
      {"show_debug_stats(true,false)", "Error: Wrong number of arguments"},
      {"show_debug_stats( true)", "Error: Value must be true or false"},
      {"show_debug_overlay", "Error: Wrong number of arguments (value must be true or false)"},
      {"show_debug_overlay(true, true)", "Error: Wrong number of arguments (value must be true or false)"},
      {"show_debug_overlay(on)", "Error: Value must be true or false"},
      {"window_set_fullscreen()", "Error: Wrong number of arguments (value must be true or false)"},
      {"window_set_fullscreen(1)", "Error: Value must be true or false"},
  });
  EXPECT_EQ(ov_debug_helpers, helpers);
  EXPECT_EQ(ov_debug_stats, stats);
  EXPECT_EQ(cmd_debug_overlay, 0);
}

TEST_F(ConsoleCommands, DebugSwitchesSetOrFlipAndReplyTheirNewState) {
  // Both switches are listed in every row, so a command that also moved the other switch would
  // fail.
  struct Case {
    std::string line, reply;
    double helpers, stats;
  };
  // The flips below count from this state, so the test stops here if it differs.
  ASSERT_EQ(ov_debug_helpers, 1);
  ASSERT_EQ(ov_debug_stats, 0);
  // The order matters. Without an argument the helpers flip 1 to 0, and the empty parentheses flip
  // them back to 1; a given value sets the switch whatever it was, as the third row shows by
  // asking for true when it is already 1. The stats rows run with the helpers left at 0, then flip
  // 0 to 1 and keep 1 when told true.
  const Case cases[] = {
      {"show_debug_helpers", "Orvik debug helpers are hidden", 0, 0},
      {"show_debug_helpers()", "Orvik debug helpers are visible", 1, 0},
      {"show_debug_helpers(true)", "Orvik debug helpers are visible", 1, 0},
      {"show_debug_helpers(false)", "Orvik debug helpers are hidden", 0, 0},
      {"show_debug_stats", "Orvik debug stats are visible", 0, 1},
      {"show_debug_stats(true)", "Orvik debug stats are visible", 0, 1},
      {"show_debug_stats(false)", "Orvik debug stats are hidden", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_line(c.line), c.reply) << c.line;
    EXPECT_EQ(ov_debug_helpers, c.helpers) << c.line;
    EXPECT_EQ(ov_debug_stats, c.stats) << c.line;
  }
  // Each pair ends with false, so the overlay and fullscreen mode are switched off again when the
  // test ends.
  expect_replies({
      {"show_debug_overlay(true)",
       "Durnhold debug overlay is visible (*WARNING*: Active debug functions may impact reported "
       "performance!)"},
      {"show_debug_overlay(false)", "Durnhold debug overlay is hidden"},
      {"window_set_fullscreen(true)", "Set window mode to fullscreen"},
      {"window_set_fullscreen(false)", "Set window mode to windowed"},
  });
}

// Both commands only leave a request with the platform, which the test takes; the process itself
// goes on.
TEST_F(ConsoleCommands, GameEndAndRestartAskThePlatform) {
  EXPECT_EQ(run_line("game_end"), "Game closed");
  EXPECT_TRUE(platform::take_end_request());
  // Something has to wait in the queue before the restart. With an empty queue the check below
  // would pass even if the restart cleared nothing.
  sys_queue_enqueue("log", {Value("pending"), Value(""), Value(-1), Value(-1), Value(-1), Value(-1),
                            Value(-1), Value(-1), Value(-1), Value(-1), Value(-1), Value(-1)});
  EXPECT_EQ(run_line("game_restart(ignored)"), "Game restarted");
  EXPECT_EQ(sys_queue_empty("log"), 1);
  EXPECT_TRUE(platform::take_restart_request());
}

TEST_F(ConsoleCommands, HelpOpensOnlyTheGamesOwnPageElseTheBuiltInText) {
  // Headless dialogs are counted and their text is kept, so the test can read them back without
  // anyone closing a window.
  platform::set_dialogs_headless(true);
  // The asset root is shared by the whole run, so it is put back on the last line. The checks in
  // between are EXPECTs, which do not leave the function; a failing ASSERT would skip the restore.
  const std::string old_root = platform::asset_root();
  TempSaveDir root;
  platform::set_asset_root(root.path());  // no help page here yet
  // Other tests may have opened dialogs already, so only the difference is checked.
  const int dialogs = platform::last_dialog().count;
  EXPECT_EQ(run_line("help"), "Opened internal help dialog");
  EXPECT_EQ(platform::last_dialog().count, dialogs + 1);
  EXPECT_EQ(platform::last_dialog().text, cmd_help_text());
  EXPECT_EQ(run_line("localhelp"), "Opened internal help dialog");

  // The same command now finds a page under the asset root and opens that instead of the dialog.
  std::filesystem::create_directories(root.path() + "/help");
  std::ofstream(root.path() + "/help/index.html") << "<html></html>";
  // A typed path never becomes the address.
  EXPECT_EQ(run_line("help(/etc/passwd)"), "Opened help file in default browser");
  EXPECT_EQ(platform::last_opened_url(), "file:" + cmd_help_path());
  // The expected path is built with the same parts and normalised, so the comparison does not hang
  // on how the temporary folder spells its path.
  EXPECT_EQ(cmd_help_path(),
            (std::filesystem::path(root.path()) / "help" / "index.html").lexically_normal().string());
  platform::set_asset_root(old_root);
}

TEST_F(ConsoleCommands, TheBuiltInHelpTextHasItsThirtyOneLines) {
  const std::string& t = cmd_help_text();
  // The last line has no line break after it, so 31 lines hold 30 breaks.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 30);
  EXPECT_EQ(t.substr(0, t.find('\n')), "ORVIK CONSOLE COMMANDS");
  // Takes what follows the last break. A break at the very end would leave an empty string here
  // and fail.
  EXPECT_EQ(t.substr(t.rfind('\n') + 1), "escape - Close console");
}

// The argument is ignored. The instance exists as soon as the command has replied and must have
// removed itself within 60 frames.
TEST_F(ConsoleCommands, TheFireworkBurnsOutByItself) {
  EXPECT_EQ(run_line("!!(big)"), "Woohoo!");
  EXPECT_EQ(platform::instance_number(obj_orvik_cmd_firework()), 1);
  h.run(60);
  EXPECT_EQ(platform::instance_number(obj_orvik_cmd_firework()), 0);
}

TEST_F(ConsoleCommands, RefusalsOfTheEngineCommandsChangeNothing) {
  const Value text_lang = ov_lang_text, audio_lang = ov_lang_audio;
  // The rows also fix the order of the checks: with both names unknown, room_goto complains about
  // the object before the room. An existing asset of the wrong kind, such as the font, is no
  // object for orvik_goto. "orvik_goto()" has no argument at all, while "orvik_goto(,)" has two
  // empty ones and fails on the first as a number. Keywords are case-sensitive, as "None", "ALL"
  // and "Orvik_type_text" show.
  expect_replies({
      {"orvik_file_save", "Error: Wrong number of arguments"},
      {"orvik_file_save(a, b, c)", "Error: Wrong number of arguments"},
      {"orvik_file_load(a, b)", "Error: Wrong number of arguments"},
      {"orvik_file_delete", "Error: Wrong number of arguments"},
      {"orvik_goto", "Error: Wrong number of arguments"},
      {"orvik_goto(1, self, true, x)", "Error: Wrong number of arguments"},
      {"orvik_goto(1, obj_nowhere)", "Error: Unrecognized object"},
      {"orvik_goto(1, fnt_default)", "Error: Unrecognized object"},
      {"orvik_log_clear(a, b)", "Error: Wrong number of arguments"},
      {"room_goto", "Error: Wrong number of arguments"},
      {"orvik_room_goto(a, b, c, d, e)", "Error: Wrong number of arguments"},
      {"room_goto(rm_nowhere)", "Error: Unrecognized room"},
      {"room_goto(rm_nowhere, 2, obj_nowhere)", "Error: Unrecognized object"},
      {"room_goto(rm_story_with_b, 2)", "Error: Unrecognized object"},
      {"orvik_set_lang", "Error: Wrong number of arguments"},
      {"orvik_set_lang(en, orvik_type_both)", "Error: Unrecognized language type"},
      {"orvik_set_lang(en, Orvik_type_text)", "Error: Unrecognized language type"},
      {"orvik_get_lang", "Error: Wrong number of arguments"},
      {"orvik_get_lang(text)", "Error: Unrecognized language type"},
      {"orvik_set_renderlevel", "Error: Wrong number of arguments"},
      {"orvik_set_renderlevel(1, 2)", "Error: Wrong number of arguments"},
      {"orvik_set_scale", "Error: Wrong number of arguments"},
      {"orvik_set_scale(8)",
       "Error: invalid view. Input view must be 0-7, or keyword 'none' to disable scaling."},
      {"orvik_set_scale(-1)",
       "Error: invalid view. Input view must be 0-7, or keyword 'none' to disable scaling."},
      {"orvik_set_scale(None)",
       "Error: invalid view. Input view must be 0-7, or keyword 'none' to disable scaling."},
      {"orvik_set_speed", "Error: Wrong number of arguments"},
      {"orvik_set_vol(audio_type_music)", "Error: Wrong number of arguments"},
      {"orvik_set_vol(2, 0.5)", "Error: Unknown audio type"},
      {"orvik_set_vol(ALL, 0.5)", "Error: Unknown audio type"},
      // Numbers that are not numbers are refused, never taken as 0.
      {"orvik_goto(-)", "Error: Value must be a number"},
      {"orvik_goto()", "Error: Wrong number of arguments"},
      {"orvik_goto(,)", "Error: Value must be a number"},
      {"orvik_set_renderlevel(high)", "Error: Value must be a number"},
      {"orvik_set_speed(fast)", "Error: Value must be a number"},
      {"orvik_set_vol(all, loud)", "Error: Value must be a number"},
      {"orvik_set_vol(all, 0.5, slowly)", "Error: Value must be a number"},
      {"orvik_set_lang(-)", "Error: Value must be a number"},
  });
  // With -1 in both the id and the label no jump is waiting, so none of the refused goto lines
  // left half a request.
  EXPECT_EQ(s().event_skip_id, -1);
  EXPECT_EQ(s().event_skip_label, Value(-1));
  EXPECT_EQ(ov_lang_text, text_lang);
  EXPECT_EQ(ov_lang_audio, audio_lang);
  EXPECT_EQ(ov_vol_music, 1);
  EXPECT_EQ(ov_renderlevel, 0);
  EXPECT_EQ(ov_room_object, -1);
  // A jump to another object, a load or a room change would have replaced the script object.
  EXPECT_EQ(obj->alive(), true);
}

TEST_F(ConsoleCommands, VersionRendererLevelAndVolumesReplyWhatTheyNowHold) {
  // The level is clamped to 0..2 and the reply names the clamped value: 5 becomes 2 and -3 becomes
  // 0. The version command ignores its arguments.
  expect_replies({
      {"orvik_version", "Orvik version 1.0.8, build 020620"},
      {"orvik_version(1, 2, 3)", "Orvik version 1.0.8, build 020620"},
      {"orvik_set_renderlevel(5)", "Renderlevel successfully set to 2"},
      {"orvik_set_renderlevel(-3)", "Renderlevel successfully set to 0"},
      {"orvik_set_renderlevel(1)", "Renderlevel successfully set to 1"},
  });
  EXPECT_EQ(ov_renderlevel, 1);

  // The pointer names the global that a row must change, so one table can cover five different
  // variables.
  struct Case {
    std::string line, reply;
    double* global;
    double value;
  };
  // The reply rounds to a whole percentage while the global keeps the exact value: 0.125 is 12.5
  // percent and shows as 13%. Volumes above 1 are not clamped. A third argument must be a number,
  // but a fourth is ignored, as the "x" shows.
  const Case cases[] = {
      {"orvik_set_vol(audio_type_sound, 0.25)", "Set audio_type_sound volume to 25%", &ov_vol_sound, 0.25},
      {"orvik_set_vol(audio_type_voice, 0.125)", "Set audio_type_voice volume to 13%", &ov_vol_voice, 0.125},
      {"orvik_set_vol(audio_type_music, 1.5, 0, x)", "Set audio_type_music volume to 150%", &ov_vol_music,
       1.5},
      {"orvik_set_vol(audio_type_vox, 0)", "Set audio_type_vox volume to 0%", &ov_vol_vox, 0},
      {"orvik_set_vol(audio_type_ui, 0.7, 2)", "Set audio_type_ui volume to 70%", &ov_vol_ui, 0.7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_line(c.line), c.reply) << c.line;
    EXPECT_DOUBLE_EQ(*c.global, c.value) << c.line;
  }
  EXPECT_EQ(run_line("orvik_set_vol(all, 0.5)"), "Set all volume to 50%");
  for (double v : {ov_vol_sound, ov_vol_voice, ov_vol_music, ov_vol_vox, ov_vol_ui}) EXPECT_EQ(v, 0.5);
}

TEST_F(ConsoleCommands, LanguageFlagsAreSetAndReported) {
  // Each row reads what earlier rows set. Without a type both flags change; with one, only that
  // flag does, so after "tr" goes to audio the text flag is still "en-US". The type may be given
  // by name or by number.
  expect_replies({
      {"orvik_get_lang(orvik_type_text)", "Text language is currently: -1"},
      {"orvik_get_lang(orvik_type_audio)", "Audio language is currently: -1"},
      {"orvik_set_lang(en-US)", "Language flag successfully set"},
      {"orvik_get_lang(6)", "Text language is currently: en-US"},
      {"orvik_get_lang(7)", "Audio language is currently: en-US"},
      {"orvik_set_lang(tr, orvik_type_audio)", "Language flag successfully set"},
      {"orvik_get_lang(1)", "Audio language is currently: tr"},
      {"orvik_get_lang(0)", "Text language is currently: en-US"},
      {"orvik_set_lang(2, 0)", "Language flag successfully set"},
      {"orvik_get_lang(orvik_type_text)", "Text language is currently: 2"},
      // Types that select neither flag.
      {"orvik_get_lang(0.5)", "Error: Unrecognized language type"},
      {"orvik_get_lang(-1)", "Error: Unrecognized language type"},
  });
  // An argument that reads as a number is stored as a number and anything else as text, so 2 and
  // "tr" arrive as different kinds of value.
  EXPECT_EQ(ov_lang_text, Value(2));
  EXPECT_EQ(ov_lang_audio, Value("tr"));
  // Here -1 is an ordinary number, and without a type it returns both flags to the value they
  // started with.
  EXPECT_EQ(run_line("orvik_set_lang(-1)"), "Language flag successfully set");
  EXPECT_EQ(ov_lang_text, Value(-1));
  EXPECT_EQ(ov_lang_audio, Value(-1));
}

TEST_F(ConsoleCommands, ScaleAndSpeedNameTheirTarget) {
  // A single argument is the speed itself. With more, the first is the text's id and the last is
  // the speed, so the middle one in the "txt" row is skipped. Zero and negative speeds are both
  // reported as instant, and 12.5 keeps its fraction.
  expect_replies({
      {"orvik_set_scale(none)", "View scaling disabled"},
      {"orvik_set_scale(0)", "Enabled scaling for View 0"},
      {"orvik_set_speed(0)", "Set all text speed to instant"},
      {"orvik_set_speed(30)", "Set all text speed to 30 CPS"},
      {"orvik_set_speed(all, 45)", "Set \"all\" text speed to 45 CPS"},
      {"orvik_set_speed(txt, ignored, -1)", "Set \"txt\" text speed to instant"},
      {"orvik_set_speed(12.5)", "Set all text speed to 12.5 CPS"},
  });
  EXPECT_EQ(dp_scale_view, 0);
  // The id "all" is a text's id, not every text: the default stays.
  EXPECT_EQ(orvik_get_speed(), Value(12.5));
}

TEST_F(ConsoleCommands, GotoRequestsAJumpOfTheObjectThatRunsTheConsole) {
  // A numeric target lands in the id and a word in the label; the other of the two stays at -1.
  struct Case {
    std::string line, reply;
    int id;
    Value label;
    int perform;
  };
  // Only the word "false" clears the perform flag. "no" is not recognised and leaves it at 1.
  const Case cases[] = {
      {"orvik_goto(3)", "Jumped to local event", 3, Value(-1), 1},
      // -1 is read as the number, which the engine takes as no target at all.
      {"orvik_goto(-1)", "Jumped to local event", -1, Value(-1), 1},
      {"orvik_goto(intro)", "Jumped to local event", -1, Value("intro"), 1},
      {"orvik_goto(2, self)", "Jumped to object event", 2, Value(-1), 1},
      {"orvik_goto(4, self, false)", "Jumped to object event", 4, Value(-1), 0},
      {"orvik_goto(1, obj_story_a, no)", "Jumped to object event", 1, Value(-1), 1},
  };
  for (const Case& c : cases) {
    // One object serves the whole table, so the request is reset before each line. Otherwise the
    // label "intro" from the third row could still stand when the fourth checks for -1.
    s().event_skip_id = -1;
    s().event_skip_label = Value(-1);
    s().event_skip_perform = 1;
    EXPECT_EQ(run_line(c.line), c.reply) << c.line;
    EXPECT_EQ(s().event_skip_id, c.id) << c.line;
    EXPECT_EQ(s().event_skip_label, c.label) << c.line;
    EXPECT_EQ(s().event_skip_perform, c.perform) << c.line;
  }
}

// When the target is not the running object, that object is destroyed and a single instance of the
// target takes its place.
TEST_F(ConsoleCommands, GotoAnotherObjectReplacesTheScriptObject) {
  EXPECT_EQ(run_line("orvik_goto(2, obj_story_b)"), "Jumped to object event");
  EXPECT_FALSE(obj->alive());
  EXPECT_EQ(platform::instance_number(story::obj_story_b), 1);
}

TEST_F(ConsoleCommands, GotoUnreadReadsOnlyItsFirstArgument) {
  // Again only "false" counts as false: "0" gives 1, the same as no argument.
  for (const auto& [line, perform] : std::initializer_list<std::pair<std::string, int>>{
           {"orvik_goto_unread(false, x, y)", 0}, {"orvik_goto_unread", 1}, {"orvik_goto_unread(0)", 1}}) {
    s().event_skip_read = 0;
    // 7 is a value no row expects, so a result of 1 shows that the command wrote it rather than
    // left it alone.
    s().event_skip_perform = 7;
    EXPECT_EQ(run_line(line), "Jumped to first option or unread event") << line;
    EXPECT_EQ(s().event_skip_read, 1) << line;
    EXPECT_EQ(s().event_skip_perform, perform) << line;
  }
}

TEST_F(ConsoleCommands, SaveLoadAndDeleteReportTheOperation) {
  // File names are resolved inside this folder, so the test starts with no saves and touches none
  // that belong to the user.
  TempSaveDir dir;
  // The order matters: "one" is missing until it is saved and can only then be deleted. "no" is
  // not "false", so "two" is still written encrypted.
  expect_replies({
      {"orvik_file_load(nothing)", "Error: File not found"},
      {"orvik_file_delete(nothing)", "Error: Delete failed or file not found"},
      {"orvik_file_save(one)", "Wrote encrypted file to storage"},
      {"orvik_file_save(two, no)", "Wrote encrypted file to storage"},
      {"orvik_file_save(plain, false)", "Wrote unencrypted file to storage"},
      {"orvik_file_save(../escape)", "Error: File could not be written."},
      {"orvik_file_delete(one)", "File successfully deleted"},
  });
  EXPECT_FALSE(platform::file_exists("one"));
  // The fallback values are chosen so that an unreadable file fails: an empty string lacks "data"
  // here, and the next line falls back to "data" itself, which must not be found.
  EXPECT_NE(platform::read_text_file("two").value_or("").find("data"), std::string::npos);
  EXPECT_EQ(platform::read_text_file("plain").value_or("data").find("data"), std::string::npos);
  // The refused name points one folder up, so that is where a stray file would have appeared.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape"));

  // Loading destroys the running object and names obj_story_a as the one the restored state is
  // meant for.
  EXPECT_EQ(run_line("orvik_file_load(two)"), "Restored engine state");
  EXPECT_FALSE(obj->alive());
  EXPECT_EQ(ov_room_object, story::obj_story_a);
}

TEST_F(ConsoleCommands, LogClearActsOnTheFirstBacklogObject) {
  // The log object is looked up before the argument is read, so even the bad word "maybe" gets the
  // reply about the missing object.
  EXPECT_EQ(run_line("orvik_log_clear(maybe)"), "Error: Log object not found");
  EXPECT_EQ(run_line("orvik_log_clear"), "Error: Log object not found");
  // A story B instance stands in for the backlog once it carries log_touch_active. The script
  // object has been there all along and was not taken for one.
  platform::Instance* log =
      platform::instance_create(0, 0, 0, platform::register_object<story::StoryB>("obj_story_b"));
  log->set_var("log_touch_active", Value(0));
  EXPECT_EQ(run_line("orvik_log_clear(maybe)"), "Error: Value must be true or false");
  EXPECT_TRUE(log->alive());
  // Set to 1 first so that the clear can be seen to hide the log. Without an argument the instance
  // survives; with true it is destroyed as well.
  ov_log_visible = 1;
  EXPECT_EQ(run_line("orvik_log_clear"), "Log cleared successfully");
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_TRUE(log->alive());
  EXPECT_EQ(run_line("orvik_log_clear(true)"), "Log cleared successfully");
  EXPECT_FALSE(log->alive());
  EXPECT_TRUE(obj->alive());
}

TEST_F(ConsoleCommands, RoomJumpsTakeTheRoomAndAnOptionalTarget) {
  // The event is a Value because it can hold a number or a label, and the rows check which kind
  // arrives.
  struct Case {
    std::string line, reply;
    int object;
    Value event;
    double perform;
  };
  // "2" arrives as a number but "-1" stays text, unlike in orvik_goto, where -1 is read as a
  // number. As there, only "false" clears the perform flag.
  const Case cases[] = {
      {"room_goto(rm_story_with_b, 2, obj_story_b)", "Jumped to room and skipped to target event",
       story::obj_story_b, Value(2), 1},
      {"orvik_room_goto(rm_story_with_b, -1, obj_story_b, false)",
       "Jumped to room and skipped to target event", story::obj_story_b, Value("-1"), 0},
      {"room_goto(rm_story_with_b, intro, obj_story_b, no)", "Jumped to room and skipped to target event",
       story::obj_story_b, Value("intro"), 1},
      // An asset that is no object is accepted and addresses nothing.
      {"room_goto(rm_story_with_b, 1, fnt_default)", "Jumped to room and skipped to target event", -1,
       Value(1), 1},
      {"room_goto(rm_story_with_b, 1, sh_greyscale)", "Jumped to room and skipped to target event", -1,
       Value(1), 1},
  };
  for (const Case& c : cases) {
    // -7 is expected by no row, so the -1 for an asset that is no object is known to have been
    // written by the command.
    ov_room_object = -7;
    ov_room_event = Value(-7);
    ov_room_event_perform = 1;
    // A jump uses up its script object, so each row needs a new one.
    obj = make_a();
    EXPECT_EQ(run_line(c.line), c.reply) << c.line;
    EXPECT_EQ(ov_room_object, c.object) << c.line;
    EXPECT_EQ(ov_room_event, c.event) << c.line;
    EXPECT_EQ(ov_room_event_perform, c.perform) << c.line;
    // The command only asks for the room; the change happens while frames run.
    h.run(2);
    EXPECT_EQ(platform::room_current(), story::room_with_b()) << c.line;
    // Back to the plain room, so that the next row's arrival in the other room is a real change.
    // The console is then set up again for it.
    ASSERT_TRUE(h.start(story::room_plain()));
    sys_cmd_init();
  }
  obj = make_a();
  EXPECT_EQ(run_line("orvik_room_goto(rm_story_with_b)"), "Jumped to room");
  // The object is already gone when the command returns, a frame before the room changes.
  EXPECT_FALSE(obj->alive());
  h.run(1);
  EXPECT_EQ(platform::room_current(), story::room_with_b());
}

// A room jump's event index past the end goes to the last event (finished on arrival),
// however many digits it has: one too long for a number is as far past the end as any.
TEST_F(ConsoleCommands, ARoomJumpPastTheLastEventLandsOnIt) {
  // Three events that pause practically for ever, so event_current can only get past them through
  // the jump.
  story::StoryB::blocks = [](story::StoryB&) {
    for (int i = 0; i < 3; ++i)
      if (orvik_event()) orvik_event_pause(1e9);
  };
  // 7 is a valid number beyond the three events. 400 nines exceed the largest double, which is
  // about 1.8e308, and must land in the same place.
  for (const std::string& index : {std::string("7"), std::string(400, '9')}) {
    SCOPED_TRACE(index.size());
    obj = make_a();
    EXPECT_EQ(run_line("room_goto(rm_story_with_b, " + index + ", obj_story_b)"),
              "Jumped to room and skipped to target event");
    // Leaves time for the room change and for the new object to carry out its jump.
    h.run(4);
    ASSERT_EQ(platform::room_current(), story::room_with_b());
    auto* b = h.find<story::StoryB>();
    // Stops here if the object is missing, since the next check reads through the pointer.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->s().event_current, 3);  // the last event, finished
    ASSERT_TRUE(h.start(story::room_plain()));
    sys_cmd_init();
  }
}

}  // namespace
