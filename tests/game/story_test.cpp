#include <gtest/gtest.h>

#include <filesystem>

#include "engine/characters/character.hpp"
#include "engine/choices/input.hpp"
#include "engine/choices/option.hpp"
#include "engine/choices/prompt.hpp"
#include "engine/core/code_actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/save_file.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/text/text_actions.hpp"
#include "game/save_notice.hpp"
#include "platform/log.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/log.hpp"
#include "replay_property.hpp"
#include "shell_support.hpp"

namespace {

namespace vk = platform::vk;
using shell_test::Shell;

// Placeholder chapters: chapter n opens n events, each a text that waits for a continue.
template <int N>
void placeholder_chapter() {
  for (int i = 0; i < N; ++i) {
    if (orvik::orvik_event()) orvik::orvik_text_replace("txt", "", "Line.", -1, -1, 0);
  }
}

class Story : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    game::chapter_register(1, placeholder_chapter<1>, 1);
    game::chapter_register(2, placeholder_chapter<2>, 2);
    game::chapter_register(3, placeholder_chapter<3>, 3);
  }
  game::ObjMeta* meta() { return h().find<game::ObjMeta>(); }
  orvik::ScriptState& state() { return *orvik::script_state(*meta()); }
  int exists(const char* id, int type) {
    orvik::SelfScope scope(meta());
    return orvik::orvik_exists(platform::Value(id), type);
  }
  double txt_speed() {
    auto t = state().ds_text;
    int row = platform::grid_find_in_column(t, orvik::col::name, platform::Value("txt"));
    return row < 0 ? -1 : platform::grid_get(t, orvik::col::text::char_speed, row).number();
  }
  // Runs until the story stands at the event (at most `limit` frames).
  bool run_to_event(int event, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (meta() && state().event_current == event) return true;
      run(1);
    }
    return meta() && state().event_current == event;
  }
  // Reads on with Space from the chapter's first line until the story stands at the event.
  bool continue_to_event(int event) {
    if (!run_to_event(2)) return false;
    for (int i = 0; i < 20 && state().event_current < event; ++i) {
      tap_key(vk::space);
      run(20);
    }
    return state().event_current == event;
  }
  void gui_click(double x, double y) {
    h().move_mouse_gui(x, y);
    h().press_mouse();
    run(1);
    h().release_mouse();
    run(1);
  }
};

TEST_F(Story, CreateConfiguresTheEngineAndTheHooks) {
  orvik::ov_vol_vox = 1;
  ASSERT_TRUE(start(game::room_story));
  EXPECT_EQ(orvik::ov_vol_vox, 0.35);
  EXPECT_EQ(meta()->var("screenDarkener").number(), 1);
  EXPECT_EQ(meta()->var("VoxSpeedizer").number(), 0);
  EXPECT_EQ(meta()->var("forcedVox").number(), -1);
  EXPECT_EQ(meta()->alarm[0], 30);
  EXPECT_EQ(meta()->alarm[5], 60);
  EXPECT_EQ(meta()->alarm[7], 3600);
  EXPECT_EQ(orvik::ov_lineheight_text, 1);
  EXPECT_EQ(orvik::ov_lang_text, platform::Value("en-US"));
}

TEST_F(Story, FirstEventBuildsTheStageAndTheChapterFollows) {
  ASSERT_TRUE(start(game::room_story));
  run(1);
  EXPECT_EQ(exists("bg", orvik::orvik_type_scene), 1);
  EXPECT_EQ(exists("tb", orvik::orvik_type_textbox), 1);
  EXPECT_EQ(exists("txt", orvik::orvik_type_text), 1);
  EXPECT_EQ(exists("names", orvik::orvik_type_label), 1);
  for (const char* c : {"Charwoman", "Mother", "Father", "Chief Clerk", "Anne", "Yetkili Temsilci", "Tenants",
                        "Lisbel Harrov", "Baba", "Davrin Harrov"}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(exists(c, orvik::orvik_type_char), 1);
  }
  EXPECT_EQ(orvik::ov_speed_text, 25);
  EXPECT_EQ(state().event_current, 0);
  // The label's 0.8 s wipe is the longest transition of the stage.
  run(40);
  EXPECT_EQ(state().event_current, 0);
  EXPECT_TRUE(run_to_event(2, 30));
}

TEST_F(Story, ChaptersAreRegisteredFromTheCurrentOneOn) {
  struct Case {
    double chapter;
    const char* lang;
    double newgame;
    int events;
  };
  const Case cases[] = {
      {1, game::lang_english, 0, 2 + 1 + 2 + 3},
      {2, game::lang_english, 0, 2 + 2 + 3},
      {3, game::lang_turkish, 0, 2 + 3},
      {2, game::lang_turkish, 1, 2 + 1 + 2 + 3},
      {4, game::lang_english, 0, 2},
      {0, game::lang_english, 0, 2},
      {1, "Deutsch", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chapter << " " << c.lang << " new " << c.newgame);
    game::debugChapter = c.chapter;
    game::LangSelected = c.lang;
    game::thisisnewgame = c.newgame;
    ASSERT_TRUE(start(game::room_story));
    run(1);
    EXPECT_EQ(state().event_count, c.events);
    h().reset();
  }
  game::thisisnewgame = 0;
}

// Each chapter's read marks start after the events of the chapters before it: a chapter
// whose count is unknown would share its marks with the next one.
TEST_F(Story, AChapterIsRegisteredWithTheEventsItOpens) {
  platform::log_set_quiet(true);
  EXPECT_FALSE(game::chapter_register(1, placeholder_chapter<2>, 0)) << "no count";
  EXPECT_FALSE(game::chapter_register(4, placeholder_chapter<2>, 2)) << "no such chapter";
  EXPECT_EQ(game::chapter_script(1), &placeholder_chapter<1>) << "a refused registration changes nothing";
  EXPECT_EQ(game::chapter_read_offset(2), 1);
  EXPECT_EQ(game::chapter_read_offset(3), 1 + 2);

  // A wrong count is found when the story first passes the chapter, and the count it found
  // numbers the next chapters' marks.
  ASSERT_TRUE(game::chapter_register(1, placeholder_chapter<2>, 7));
  ASSERT_TRUE(start(game::room_story));
  run(1);
  platform::log_set_quiet(false);
  EXPECT_EQ(game::chapter_read_offset(2), 2);
  EXPECT_EQ(game::chapter_read_offset(3), 2 + 2);
  EXPECT_TRUE(game::chapter_register(3, nullptr, 0)) << "removal needs no count";
  EXPECT_EQ(game::chapter_script(3), nullptr);
}

TEST_F(Story, TheNewGameFlagHoldsChapterOneUntilItIsCleared) {
  game::thisisnewgame = 1;
  game::debugChapter = 3;
  ASSERT_TRUE(start(game::room_story));
  run(10);
  EXPECT_EQ(game::debugChapter, 1);
  game::debugChapter = 2;
  run(1);
  EXPECT_EQ(game::debugChapter, 1);
  run(60);  // alarm 5 clears the entry flags
  EXPECT_EQ(game::thisisnewgame, 0);
  game::debugChapter = 2;
  run(1);
  EXPECT_EQ(game::debugChapter, 2);
}

TEST_F(Story, EscapeSavesShowsTheOverlayAndTogglesThePause) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  tap_key(vk::escape);
  EXPECT_EQ(meta()->firstpress_esc, 1);
  EXPECT_EQ(orvik::ov_pause, 1);
  EXPECT_TRUE(std::filesystem::exists(file("options.ini")));
  EXPECT_TRUE(std::filesystem::exists(file("save")));
  std::filesystem::remove(file("save"));
  tap_key(vk::escape);
  EXPECT_EQ(meta()->firstpress_esc, 0);
  EXPECT_EQ(orvik::ov_pause, 0);
  EXPECT_FALSE(std::filesystem::exists(file("save")));  // only the first press saves
}

TEST_F(Story, PauseKeyThenEscapeShowsTheOverlayOverARunningStory) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  tap_key('P');
  EXPECT_EQ(orvik::ov_pause, 1);
  EXPECT_EQ(meta()->firstpress_esc, 0);
  tap_key(vk::escape);
  EXPECT_EQ(meta()->firstpress_esc, 1);
  EXPECT_EQ(orvik::ov_pause, 0);
}

TEST_F(Story, BackspaceLeavesOnlyFromTheOverlay) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  tap_key(vk::backspace);
  EXPECT_EQ(room(), game::room_story);
  tap_key(vk::escape);
  h().press_key(vk::backspace);
  run(1);
  EXPECT_EQ(room(), game::room_menu);
  EXPECT_EQ(orvik::ov_pause, 0);
}

// The overlay, however it was opened, does what it says: a press on the screen resumes, a
// press on the arrow saves both files and leaves to the menu. The press is used up: its
// release, in the same frame or a later one, continues nothing.
TEST_F(Story, OverlayPressesResumeOrSaveAndLeaveHoweverTheOverlayWasOpened) {
  struct Case {
    bool opened_by_arrow, on_arrow, one_frame;
  };
  const Case cases[] = {{false, false, true}, {false, false, false}, {false, true, true}, {false, true, false},
                        {true, false, true},  {true, false, false},  {true, true, true},  {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.opened_by_arrow ? "arrow" : "Esc") << " opened it, press on "
                                      << (c.on_arrow ? "the arrow" : "the screen")
                                      << (c.one_frame ? ", released in its frame" : ", released later"));
    ASSERT_TRUE(start(game::room_story));
    ASSERT_TRUE(run_to_event(2));
    run(30);  // the line is typed: a continue would end it
    auto* arrow = h().find<game::ObjArrow>();
    const double ax = arrow->x + 40, ay = arrow->y + 40;
    if (c.opened_by_arrow) {
      gui_click(ax, ay);
      run(1);
    } else {
      tap_key(vk::escape);
    }
    ASSERT_EQ(meta()->firstpress_esc, 1);
    ASSERT_EQ(orvik::ov_pause, 1);
    const int event = state().event_current;
    std::filesystem::remove(file("save"));
    std::filesystem::remove(file("options.ini"));

    h().move_mouse_gui(c.on_arrow ? ax : 400, c.on_arrow ? ay : 400);
    h().press_mouse();
    if (c.one_frame) h().release_mouse();
    run(1);
    if (!c.one_frame) {
      h().release_mouse();
      run(1);
    }
    run(2);
    if (c.on_arrow) {
      EXPECT_EQ(room(), game::room_menu);
      EXPECT_TRUE(std::filesystem::exists(file("save")));
      EXPECT_TRUE(std::filesystem::exists(file("options.ini")));
    } else {
      ASSERT_EQ(room(), game::room_story);
      EXPECT_EQ(meta()->firstpress_esc, 0);
      EXPECT_EQ(orvik::ov_pause, 0);
      EXPECT_EQ(state().event_current, event) << "the press that resumed also continued";
      EXPECT_EQ(state().text_continue, 0);
      EXPECT_FALSE(std::filesystem::exists(file("save")));
    }
    h().reset();
    orvik::ov_pause = 0;
  }
}

// The arrow's tap asks for the pause alone: it does not read on as well.
TEST_F(Story, ArrowTapOpensTheOverlayAndSavesOnlyWhileItIsHidden) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  run(30);  // the line is typed: a continue would end it
  auto* arrow = h().find<game::ObjArrow>();
  const double ax = arrow->x + 40, ay = arrow->y + 40;
  gui_click(ax, ay);  // released in the second frame; the overlay opens in the third
  EXPECT_EQ(meta()->firstpress_esc, 0);
  run(1);
  EXPECT_EQ(meta()->firstpress_esc, 1);
  EXPECT_EQ(orvik::ov_pause, 1);
  EXPECT_TRUE(std::filesystem::exists(file("save")));
  EXPECT_EQ(state().event_current, 2);
  EXPECT_EQ(state().text_continue, 0);
  // A button held down since before the overlay showed and let go on the arrow leaves
  // the overlay as it is.
  tap_key(vk::escape);
  ASSERT_EQ(meta()->firstpress_esc, 0);
  h().move_mouse_gui(400, 400);
  h().press_mouse();
  run(1);
  tap_key(vk::escape);
  ASSERT_EQ(meta()->firstpress_esc, 1);
  h().move_mouse_gui(ax, ay);
  h().release_mouse();
  run(3);
  EXPECT_EQ(meta()->firstpress_esc, 1);
  EXPECT_EQ(orvik::ov_pause, 1);
}

// The console has the keyboard: the Esc that closes it only closes it, and nothing typed
// there reaches the story.
TEST_F(Story, KeysOfTheOpenConsoleDoNotReachTheStory) {
  for (bool one_frame : {true, false}) {
    SCOPED_TRACE(one_frame ? "Esc pressed and released in one frame" : "Esc released a frame later");
    ASSERT_TRUE(start(game::room_story));
    ASSERT_TRUE(run_to_event(2));
    orvik::ov_debug = 1;
    tap_key(vk::backquote);
    ASSERT_EQ(orvik::cmd_visible, 1);
    h().press_key(vk::escape);
    if (one_frame) h().release_key(vk::escape);
    run(1);
    if (!one_frame) {
      h().release_key(vk::escape);
      run(1);
    }
    EXPECT_EQ(orvik::cmd_visible, 0);
    EXPECT_EQ(meta()->firstpress_esc, 0);
    EXPECT_EQ(orvik::ov_pause, 0);
    EXPECT_FALSE(std::filesystem::exists(file("save")));
    h().reset();
  }

  // Under the overlay: Backspace edits the console line, it does not leave the story; a
  // typed Z does not skip.
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  orvik::ov_debug = 1;
  tap_key(vk::escape);
  ASSERT_EQ(meta()->firstpress_esc, 1);
  tap_key(vk::backquote);
  ASSERT_EQ(orvik::cmd_visible, 1);
  for (int key : {static_cast<int>('Z'), vk::backspace}) tap_key(key);
  run(2);
  ASSERT_EQ(room(), game::room_story);
  EXPECT_EQ(state().event_current, 2);
  EXPECT_EQ(meta()->firstpress_esc, 1);
}

// A room takes only presses that began in it: 5 held through a chapter's end reads on no
// further in the next chapter until it is pressed again there.
TEST_F(Story, AKeyHeldThroughAChapterEndIsNotTheNextChaptersInput) {
  game::chapter_register(1, [] {
    if (orvik::orvik_event()) orvik::orvik_text_replace("txt", "", "The last line of one.", -1, -1, 0);
    if (orvik::orvik_event_halt() && orvik::orvik_code_execute()) game::chapter_handover(2);
  }, 2);
  game::debugChapter = 1;
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  const int first = meta()->id();
  h().press_key('5');
  for (int i = 0; i < 120 && meta()->id() == first; ++i) run(1);
  ASSERT_NE(meta()->id(), first);
  ASSERT_EQ(game::debugChapter, 2);
  run(180);  // still held
  EXPECT_EQ(state().event_current, 2) << "chapter two's first line";
  h().release_key('5');
  run(1);
  h().press_key('5');
  for (int i = 0; i < 120 && state().event_current == 2; ++i) run(1);
  EXPECT_GT(state().event_current, 2);
  h().release_key('5');
}

// Input that arrives while the frame in which the story leaves its room is processed: the
// player made it while the story was still on screen.
struct LateFinger : platform::Instance {
  int key = 0;  // 0: a click
  void step_end() override {
    if (!platform::room_change_pending()) return;
    if (key != 0) {
      platform::input_key_down(key);
      platform::input_key_up(key);
    } else {
      platform::input_mouse_down(platform::mb_left);
      platform::input_mouse_up(platform::mb_left);
    }
  }
};

// The tap that ends the story is followed by another one before the menu shows: it does not
// confirm Start there, so no new game's autosave replaces the finished position.
TEST_F(Story, APressMadeAsTheStoryEndsDoesNotStartANewGameInTheMenu) {
  game::chapter_register(3, [] {
    if (orvik::orvik_event()) orvik::orvik_text_replace("txt", "", "The end.", -1, -1, 0);
    if (orvik::orvik_event_halt() && orvik::orvik_code_execute()) game::goto_room(game::room_menu);
  }, 2);
  const int finger = platform::register_object<LateFinger>("obj_test_late_finger");
  for (int key : {static_cast<int>(vk::space), static_cast<int>(vk::enter), 0}) {
    SCOPED_TRACE(key == 0 ? "a click on Start" : key == vk::space ? "Space" : "Enter");
    game::debugChapter = 3;
    ASSERT_TRUE(start(game::room_story));
    ASSERT_TRUE(run_to_event(2));
    run(30);
    static_cast<LateFinger*>(platform::instance_create(0, 0, 0, finger))->key = key;
    h().move_mouse_room(960, 560);  // where the menu's Start zone is
    tap_key(vk::space);
    for (int i = 0; i < 10 && room() == game::room_story; ++i) run(1);
    ASSERT_EQ(room(), game::room_menu);
    run(30);
    EXPECT_EQ(room(), game::room_menu);
    EXPECT_EQ(game::thisisnewgame, 0);
    h().reset();
  }
}

TEST_F(Story, ClickSpeedsUpTypingAndTheWaitMarkSlowsItAgain) {
  game::chapter_register(
      1,
      [] {
        if (orvik::orvik_event()) {
          orvik::orvik_text_replace(
              "txt", "", "A long first part of the line.[pause=-1] And its long second part.", -1, -1, 0);
        }
      },
      1);
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  run(2);
  EXPECT_EQ(txt_speed(), 25);
  gui_click(400, 400);
  EXPECT_EQ(txt_speed(), 600);
  for (int i = 0; i < 60 && state().text_pause == 0; ++i) run(1);
  ASSERT_EQ(state().text_pause, 1);
  run(1);
  EXPECT_EQ(txt_speed(), 25);
}

// The click that picks an option finds no text typing: the line after the choice types at
// the reading speed, not at the speed-up's.
TEST_F(Story, TheClickThatPicksAnOptionDoesNotSpeedUpTheNextLine) {
  game::chapter_register(
      1,
      [] {
        if (orvik::orvik_event()) orvik::orvik_text_replace("txt", "", "Which way?", -1, -1, 0);
        if (orvik::orvik_event() && orvik::orvik_option("way", 0, 0, 0, 0, -1, -1)) {
          int plate = platform::gfx::sprite_find("spr_option_default");
          orvik::orvik_option_create("left", "Left", plate, plate, plate, 960, 540, 0,
                                     platform::gfx::font_find("fnt_default"), 16777215, -4, 0);
        }
        if (orvik::orvik_event()) {
          orvik::orvik_text_replace("txt", "", "A long line after the choice, typed at the reading speed.",
                                    -1, -1, 0);
        }
      },
      3);
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  for (int i = 0; i < 300 && state().event_current == 2; ++i) gui_click(400, 400);  // the first line
  ASSERT_EQ(state().event_current, 3);
  for (int i = 0; i < 120 && exists("left", orvik::orvik_type_option) == 0; ++i) run(1);
  ASSERT_EQ(exists("left", orvik::orvik_type_option), 1);
  h().move_mouse_gui(960, 540);
  run(2);
  ASSERT_EQ(state().option_hover, platform::Value("left"));
  gui_click(960, 540);
  ASSERT_TRUE(run_to_event(4));  // only the pick lets the story on
  EXPECT_EQ(txt_speed(), 25);
}

TEST_F(Story, ContinueWithoutASaveGoesOnUnderTheCoverUntilStepThirty) {
  game::LoadGameNow = 1;
  ASSERT_TRUE(start(game::room_story));
  run(29);
  EXPECT_EQ(game::LoadGameNow, 1);
  run(1);
  EXPECT_EQ(game::LoadGameNow, 0);
  EXPECT_EQ(room(), game::room_story);
  // The pause checks that follow lift a pause they find.
  orvik::ov_pause = 1;
  run(61);
  EXPECT_EQ(orvik::ov_pause, 0);
}

TEST_F(Story, ContinueLoadsTheSaveAndReturnsToTheSavedEvent) {
  // A window of another size than the view: the new story object's first Step also sees a
  // display rebuild to make, which must not replace the jump the load asks for.
  platform::gfx::window_set_size(1280, 720);
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(continue_to_event(3));
  tap_key(vk::escape);  // saves at event 3
  ASSERT_TRUE(std::filesystem::exists(file("save")));
  tap_key(vk::escape);

  game::LoadGameNow = 1;
  game::goto_room(game::room_story);
  run(1);
  const int first = meta()->id();
  ASSERT_EQ(state().event_current, 0);
  run(30);  // the load at Step 30 starts the room anew with a new story object
  EXPECT_NE(meta()->id(), first);
  EXPECT_EQ(game::LoadGameNow, 0);
  EXPECT_TRUE(run_to_event(3, 60));
}

// A save that is there but cannot be read (one changed hex digit, a cut, a file in its place
// that is no save): Continue tells the player, keeps the file aside under its own name before
// any new save replaces it, and logs why; the story goes on as with no save.
TEST_F(Story, ContinueWithAnUnreadableSaveSaysSoAndKeepsTheFileAside) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(continue_to_event(3));
  tap_key(vk::escape);
  tap_key(vk::escape);
  std::string save = read_file("save");
  const std::size_t digit = save.find_first_of("0123456789abcdef", save.find("data=") + 5);
  ASSERT_NE(digit, std::string::npos);
  save[digit] = save[digit] == 'f' ? '0' : 'f';
  write_file("save", save);

  game::LoadGameNow = 1;
  platform::log_reset();
  platform::log_set_quiet(true);
  game::goto_room(game::room_story);
  run(31);
  platform::log_set_quiet(false);
  EXPECT_EQ(room(), game::room_story);
  EXPECT_EQ(h().count<game::ObjSaveNotice>(), 1) << "the player is told";
  EXPECT_NE(platform::log_last_error().find("save file \"save\" refused"), std::string::npos)
      << platform::log_last_error();
  EXPECT_EQ(read_file("save.damaged"), save) << "kept aside as it was";
  EXPECT_FALSE(std::filesystem::exists(file("save")));
  // The next save writes a new file and leaves the damaged one be.
  tap_key(vk::escape);
  EXPECT_TRUE(std::filesystem::exists(file("save")));
  EXPECT_EQ(read_file("save.damaged"), save);
}

TEST_F(Story, ContinueResumesInTheChapterThatTheSaveWasWrittenIn) {
  // The engine save and the settings file are written at different times (the autosave
  // writes the save alone, a chapter end and game end the settings alone), so they can
  // disagree; the save's own chapter decides where its index belongs.
  struct Case {
    const char* what;
    double save_chapter;      // the chapter read when the save was written
    double settings_chapter;  // what the settings file says at Continue
    bool old_save;            // written before saves kept their chapter
    double chapter;           // the chapter the story resumes in
  };
  const Case cases[] = {
      {"autosave in chapter two, killed before the settings were written", 2, 1, false, 2},
      {"chapter one saved, then its end wrote chapter two to the settings", 1, 2, false, 1},
      {"an old save without a chapter goes by the settings file", 2, 2, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::debugChapter = c.save_chapter;
    ASSERT_TRUE(start(game::room_story));
    ASSERT_TRUE(continue_to_event(3));
    if (c.old_save) {
      orvik::SelfScope scope(meta());
      orvik::ov_save_chapter = -1;
      ASSERT_EQ(orvik::orvik_file_save("save"), 1);
    } else {
      meta()->alarm[7] = 1;  // the autosave
      run(1);
    }
    game::debugChapter = c.settings_chapter;
    ASSERT_TRUE(game::scr_ini_save());

    // Continue from the menu: the chapter of the settings file, then the load at Step 30.
    game::settings_defaults();
    game::scr_ini_load();
    ASSERT_EQ(game::debugChapter, c.settings_chapter);
    game::LoadGameNow = 1;
    game::goto_room(game::room_story);
    run(32);
    ASSERT_TRUE(run_to_event(3, 60));
    EXPECT_EQ(game::debugChapter, c.chapter);
    // Chapter n numbers 2 + its events and every later chapter's (n events each).
    EXPECT_EQ(state().event_count, c.chapter == 1 ? 2 + 1 + 2 + 3 : 2 + 2 + 3);
    h().reset();
    game::LoadGameNow = 0;
    std::filesystem::remove(file("save"));
    std::filesystem::remove(file("options.ini"));
  }
}

TEST_F(Story, AutosaveWritesTheEngineSaveAloneAndRepeats) {
  ASSERT_TRUE(start(game::room_story));
  run(2);
  meta()->alarm[7] = 1;
  run(1);
  EXPECT_TRUE(std::filesystem::exists(file("save")));
  EXPECT_FALSE(std::filesystem::exists(file("options.ini")));
  EXPECT_EQ(meta()->alarm[7], 3600);
}

TEST_F(Story, AFailedSaveIsToldToThePlayerWithoutStoppingTheStory) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  // A folder in the save's place: every save of it fails, as in a read-only or full folder.
  std::filesystem::create_directories(file("save") / "in-the-way");
  platform::log_set_quiet(true);
  tap_key(vk::escape);
  EXPECT_EQ(h().count<game::ObjSaveNotice>(), 1) << "the Escape save";
  EXPECT_EQ(meta()->firstpress_esc, 1);
  EXPECT_EQ(orvik::ov_pause, 1);
  tap_key(vk::escape);
  EXPECT_EQ(orvik::ov_pause, 0) << "the story goes on";

  run(game::save_notice_frames);
  EXPECT_EQ(h().count<game::ObjSaveNotice>(), 0) << "the notice goes by itself";
  meta()->alarm[7] = 1;
  run(1);
  EXPECT_EQ(h().count<game::ObjSaveNotice>(), 1) << "the autosave";
  meta()->alarm[7] = 1;
  run(1);
  EXPECT_EQ(h().count<game::ObjSaveNotice>(), 1) << "shown once, however often it fails";
  for (int i = 0; i < 20 && state().event_current < 3; ++i) {
    tap_key(vk::space);
    run(20);
  }
  EXPECT_EQ(state().event_current, 3) << "the story is not held";
  platform::log_set_quiet(false);

  std::filesystem::remove_all(file("save"));
  run(game::save_notice_frames);
  ASSERT_EQ(h().count<game::ObjSaveNotice>(), 0);
  meta()->alarm[7] = 1;
  run(1);
  EXPECT_TRUE(std::filesystem::exists(file("save")));
  EXPECT_EQ(h().count<game::ObjSaveNotice>(), 0) << "a save that works says nothing";
}

TEST_F(Story, ChapterClearObjectStartsTheNextChapter) {
  game::debugChapter = 1;
  ASSERT_TRUE(start(game::room_story));
  platform::instance_create(0, 0, 0, platform::object_find("obj_gameclear"));
  EXPECT_EQ(game::debugChapter, 2);
  run(2);
  EXPECT_EQ(room(), game::room_story);
  EXPECT_EQ(state().event_count, 2 + 2 + 3);
}

TEST_F(Story, KeysToggleAutoModeThePauseAndTheInterface) {
  struct Case {
    int key;
    double* global;
    double before, after;
  };
  const Case cases[] = {
      {'A', &orvik::ov_text_auto, 0, 1},
      {'P', &orvik::ov_pause, 0, 1},
      {'V', &orvik::ov_ui_visible, 1, 0},
  };
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(*c.global, c.before);
    tap_key(c.key);  // acts on the release
    EXPECT_EQ(*c.global, c.after);
    tap_key(c.key);
    EXPECT_EQ(*c.global, c.before);
  }
}

TEST_F(Story, HoldingFiveRunsThroughTextsAtFullSpeed) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  h().press_key('5');
  for (int i = 0; i < 120 && state().event_current < 4; ++i) run(1);
  EXPECT_EQ(state().event_current, 4);
  run(1);
  EXPECT_EQ(txt_speed(), 600);
  h().release_key('5');
}

// A deformation stopped in a stretch that a jump passes over ends as it does in reading:
// its row goes back to being drawn flat and gives back the mesh's source surface.
TEST_F(Story, ADeformationStoppedDuringAJumpFreesItsSurfaceAsReadingDoes) {
  static const char* const rows[] = {"bg", "tb", "txt", "names", "prompt", "Mother"};
  game::chapter_register(
      1,
      [] {
        namespace o = orvik;
        if (o::orvik_event()) {
          o::orvik_prompt_create("prompt", 115, -4, 32, 300, 300, 0, o::KeyScript(-4.0), 0);
          o::orvik_char_modify_pos("Mother", 600, 240, -2, 1, 0, 0);
          o::orvik_scene_deform_start("bg", o::def_breathe, 1, 1, 0);
          o::orvik_textbox_deform_start("tb", o::def_breathe, 1, 1, 0);
          o::orvik_text_deform_start("txt", o::def_breathe, 1, 1, 0);
          o::orvik_label_deform_start("names", o::def_breathe, 1, 1, 0);
          o::orvik_prompt_deform_start("prompt", o::def_breathe, 1, 1, 0);
          o::orvik_char_deform_start("Mother", o::def_breathe, 1, 1, 0);
          o::orvik_text_replace("txt", "Mother", "Deformed.", -1, -1, 0);
        }
        if (o::orvik_event()) {
          for (const char* id : {"bg", "tb", "txt", "names", "prompt", "Mother"}) {
            o::orvik_scene_deform_stop(id);
            o::orvik_textbox_deform_stop(id);
            o::orvik_text_deform_stop(id);
            o::orvik_label_deform_stop(id);
            o::orvik_prompt_deform_stop(id);
            o::orvik_char_deform_stop(id);
          }
          o::orvik_text_replace("txt", "", "Stopped.", -1, -1, 0);
        }
        if (o::orvik_event()) o::orvik_text_replace("txt", "", "Flat again.", -1, -1, 0);
      },
      3);
  auto def_surfaces = [&] {
    std::vector<double> out;
    const orvik::ScriptState& s = state();
    for (platform::Handle t :
         {s.ds_scene, s.ds_textbox, s.ds_text, s.ds_label, s.ds_prompt, s.ds_character}) {
      for (const char* id : rows) {
        int r = platform::grid_find_in_column(t, orvik::col::name, platform::Value(id));
        if (r >= 0) out.push_back(platform::grid_get(t, orvik::col::def_surf, r).number());
      }
    }
    return out;
  };

  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  run(30);  // drawn deformed
  for (double surf : def_surfaces()) ASSERT_GE(surf, 0) << "every row draws through its mesh";
  ASSERT_TRUE(continue_to_event(4));
  run(120);  // the returns to flat are over
  const std::vector<double> read = def_surfaces();
  const int surfaces_read = platform::gfx::surface_count();
  h().reset();

  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  run(30);
  {
    orvik::SelfScope scope(meta());
    orvik::orvik_goto(4);
  }
  ASSERT_TRUE(run_to_event(4));
  run(120);
  EXPECT_EQ(def_surfaces(), read);
  for (double surf : read) EXPECT_EQ(surf, -1);
  EXPECT_EQ(platform::gfx::surface_count(), surfaces_read);
}

// Shift and D toggle debug mode, also when the whole chord falls in one frame (a quick
// press, or a synthetic one); D alone does not.
TEST_F(Story, ShiftAndDToggleDebugModeHoweverQuicklyTheyAreTyped) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to_event(2));
  struct Case {
    const char* how;
    bool shift, one_frame;
  };
  const Case cases[] = {{"in one frame", true, true}, {"over two frames", true, false}, {"D alone", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    orvik::ov_debug = 0;
    if (c.shift) h().press_key(vk::shift);
    h().press_key('D');
    if (c.one_frame) {
      h().release_key('D');
      if (c.shift) h().release_key(vk::shift);
    }
    run(1);
    if (!c.one_frame) {
      h().release_key('D');
      if (c.shift) h().release_key(vk::shift);
      run(1);
    }
    EXPECT_EQ(orvik::ov_debug, c.shift ? 1 : 0);
  }
}

TEST_F(Story, UserEventsPlayTheirSounds) {
  ASSERT_TRUE(start(game::room_story));
  platform::event_perform(*meta(), platform::ev::other, platform::ev::user0);
  platform::event_perform(*meta(), platform::ev::other, platform::ev::user0 + 1);
  EXPECT_TRUE(platform::audio::sound_is_playing(platform::audio::sound_find("sfx_door_slam")));
  EXPECT_TRUE(platform::audio::sound_is_playing(platform::audio::sound_find("sfx_girc")));
}

}  // namespace

namespace {

TEST_F(Story, ReplayEqualsReadingOverEveryChapter) {
  // The stage, the empty event and the placeholder chapters one to three.
  game::debugChapter = 1;
  replay_property::check(h(),
                         {.room = platform::room_find(game::room_story), .object = "obj_meta", .events = 8});
}

}  // namespace
