// Opening and closing the console, its defaults and the command map.
#include "console_support.hpp"
#include "platform/audio/audio.hpp"

namespace {

using namespace orvik;
using console_test::Console;
namespace vk = platform::vk;

// Expected keys of ds_cmd, compared by position and not as a set. A command that is added, removed
// or moved in the registration needs the same change here, or both checks of the key order fail.
const char* const command_names[] = {
    "!!",
    "exit",
    "game_end",
    "game_restart",
    "help",
    "localhelp",
    "room_goto",
    "show_debug_helpers",
    "show_debug_overlay",
    "show_debug_stats",
    "orvik_file_save",
    "orvik_file_load",
    "orvik_file_delete",
    "orvik_goto",
    "orvik_goto_unread",
    "orvik_log_clear",
    "orvik_room_goto",
    "orvik_set_lang",
    "orvik_get_lang",
    "orvik_set_renderlevel",
    "orvik_set_scale",
    "orvik_set_speed",
    "orvik_set_vol",
    "orvik_version",
    "window_set_fullscreen",
};

// SetUp has run sys_cmd_init and one frame without a key press, so these are the values before a
// first opening. The -1 handles show that the map and the history list do not exist yet.
TEST_F(Console, StartsClosedWithItsDefaults) {
  EXPECT_EQ(cmd_visible, 0);
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(cmd_input_default, "Input a command or type 'help' to learn more");
  EXPECT_EQ(cmd_input_index, 1);
  EXPECT_EQ(cmd_refresh, 1);
  EXPECT_EQ(cmd_alpha, 0);
  EXPECT_EQ(cmd_surf, -1);
  EXPECT_EQ(ds_cmd, -1);
  EXPECT_EQ(ds_cmd_history, -1);
}

TEST_F(Console, EveryOpeningRegistersTheSameTwentyFiveNamesInOrder) {
  open();
  ASSERT_TRUE(platform::map_exists(ds_cmd));
  // ASSERT_EQ inside the lambda leaves only the lambda. That is enough here: with a wrong number
  // of keys the loop does not run, so it cannot index past the end of command_names.
  auto check = [&] {
    std::vector<platform::Value> keys = platform::map_keys(ds_cmd);
    ASSERT_EQ(keys.size(), std::size(command_names));
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], platform::Value(command_names[i])) << i;
  };
  check();
  tap(vk::escape);
  EXPECT_EQ(cmd_visible, 0);
  // open() taps the key only while cmd_visible is not 1, so the console has to be closed first for
  // this to be a second opening. Names added twice or lost on the way would show in the repeated
  // check.
  open();
  check();
  // The two names of the room jump run one function.
  EXPECT_EQ(platform::map_find(ds_cmd, "room_goto"), platform::map_find(ds_cmd, "orvik_room_goto"));
}

// The two functions differ only in their reply, so the text tells which one the map holds.
platform::Value reply_one(const CommandArgs&) {
  return platform::Value("one");
}
platform::Value reply_two(const CommandArgs&) {
  return platform::Value("two");
}

// The first registration comes before the console has opened, since run_line opens it afterwards;
// the second comes while it is open. Both have to reach the command that runs.
TEST_F(Console, RegisteringANameAgainReplacesItsFunction) {
  sys_cmd_add("probe", reply_one);
  EXPECT_EQ(run_line("probe"), "one");
  sys_cmd_add("probe", reply_two);
  EXPECT_EQ(run_line("probe"), "two");
}

TEST_F(Console, TheBackQuoteOpensWithAnEmptyLineAndTypesNothing) {
  // A reply left from earlier, so that the empty result below proves that opening clears it.
  cmd_input_result = "old";
  h.press_key(vk::backquote);
  h.type("`");
  h.run(1);
  EXPECT_EQ(cmd_visible, 1);
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(cmd_input_index, 1);
  EXPECT_EQ(cmd_input_result, "");
  EXPECT_EQ(cmd_refresh, 1);
  // The key has to be released for a frame, so that the next press counts as a new one.
  h.release_key(vk::backquote);
  h.run(1);
  // Open, the same key closes before the line could take its character.
  h.press_key(vk::backquote);
  h.type("`");
  h.run(1);
  EXPECT_EQ(cmd_visible, 0);
  EXPECT_EQ(cmd_input, "");
}

TEST_F(Console, TheBackQuoteDoesNothingWithoutDebugModeOrWhileTheBacklogIsShown) {
  ov_debug = 0;
  tap(vk::backquote);
  EXPECT_EQ(cmd_visible, 0);
  ov_debug = 1;
  ov_log_visible = 1;
  tap(vk::backquote);
  EXPECT_EQ(cmd_visible, 0);
  ov_log_visible = 0;
  tap(vk::backquote);
  EXPECT_EQ(cmd_visible, 1);
  // Nor does it close while the backlog is shown.
  ov_log_visible = 1;
  tap(vk::backquote);
  EXPECT_EQ(cmd_visible, 1);
  ov_log_visible = 0;
}

TEST_F(Console, ClosingResetsTheLineAndKeepsTheHistory) {
  // enter() leaves the console open, so "half" is typed into the same session but never entered.
  // After reopening, the up key therefore brings back the version command and not the abandoned
  // text.
  enter("orvik_version");
  type("half");
  tap(vk::escape);
  EXPECT_EQ(cmd_visible, 0);
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(cmd_current, 0);
  open();
  tap(vk::up);
  EXPECT_EQ(cmd_input, "orvik_version");
}

TEST_F(Console, TheOptionalSoundPlaysOnEachChangeOnlyWhenNotAlreadyPlaying) {
  // The sound is looked up first and added only when the name is unknown, so a second run in the
  // same process reuses it. Its 44100 samples last one second, and no frame runs between the
  // toggles, so it is still playing at the second one.
  int blip = platform::audio::sound_find("__console_blip");
  if (blip < 0)
    blip = platform::audio::sound_add_from_pcm("__console_blip", std::vector<float>(44100, 0.1f), 1, 44100);
  sys_toggle_cmd(blip);
  EXPECT_EQ(cmd_visible, 1);
  EXPECT_TRUE(platform::audio::sound_is_playing(blip));
  EXPECT_EQ(platform::audio::voices_in_use(), 1);
  sys_toggle_cmd(blip);
  EXPECT_EQ(cmd_visible, 0);
  // Still one voice: closing found the sound playing and did not start it again.
  EXPECT_EQ(platform::audio::voices_in_use(), 1);
  // A sound that does not exist is skipped; the toggle goes ahead.
  sys_toggle_cmd(99999);
  EXPECT_EQ(cmd_visible, 1);
}

}  // namespace
