// Play-throughs of the mascot guided tour on the headless harness: the opening and its
// menu, every topic and the finale, jumps between sections, the camera that follows the
// mouse, the quick save and load, the end buttons and the start-up warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "demo/demo_mascot.hpp"
#include "demo_support.hpp"
#include "engine/orvik.hpp"
#include "platform/audio/audio.hpp"
#include "platform/files.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"
#include "platform/temp_save_dir.hpp"
#include "replay_property.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace vk = platform::vk;

constexpr double view_w = 3840, view_h = 2160;

class DemoMascot : public demo_test::DemoTest {
 protected:
  DemoMascot() : DemoTest("obj_demo_mascot") {}
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / ("orvik_mascot_" + std::string(info->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    saved_dir_ = platform::save_dir();
    platform::set_save_dir(dir_.string());
    harness_ = demo_test::make_harness();
    ASSERT_TRUE(harness_->start(demo::register_demo_mascot_room()));
    h().run(1);
    ASSERT_NE(obj(), nullptr);
  }
  void TearDown() override {
    harness_.reset();
    platform::set_save_dir(saved_dir_);
    std::filesystem::remove_all(dir_);
  }

  double persp(int column) { return platform::grid_get(s().ds_perspective, column, 0).number(); }
  static bool is_menu(int e) {
    for (int m : demo::mascot_menus)
      if (m == e) return true;
    return false;
  }

  // Taps Space until the event is current and its actions have started; false when it
  // never came or a menu stood in the way.
  bool advance_to(int target, int max_frames = 40000) {
    for (int i = 0; i < max_frames && event() < target && !is_menu(event()); i += 2) tap(vk::space);
    h().run(1);
    return event() == target;
  }
  // Waits at a menu until its options stand, picks one with the arrow keys and Enter and
  // waits until the jump has landed.
  void choose(const char* id) {
    int menu = event();
    ASSERT_TRUE(is_menu(menu)) << menu;
    for (int i = 0; i < 600 && exists(id, orvik_type_option) == 0; ++i) h().run(1);
    h().run(90);  // every option has arrived
    ASSERT_EQ(exists(id, orvik_type_option), 1);
    for (int i = 0; i < 6 && !(s().option_hover == Value(id)); ++i) tap(vk::down);
    ASSERT_EQ(s().option_hover, Value(id));
    tap(vk::enter);
    for (int i = 0; i < 600 && event() == menu; ++i) h().run(1);
    h().run(2);
  }
  // A left click at a view position.
  void click(double x, double y) {
    h().move_mouse_room(x, y);
    h().run(2);
    h().press_mouse();
    h().run(1);
    h().release_mouse();
    h().run(2);
  }

  std::filesystem::path dir_;
  std::string saved_dir_;
};

// The tour opens on a dark screen and waits for the player: a line under the dots says how
// to begin, and it goes with the opening's first continue.
TEST_F(DemoMascot, TheDarkOpeningSaysHowToBegin) {
  h().run(120);
  ASSERT_EQ(event(), 0);
  ASSERT_EQ(exists(demo::mascot_hint_id, orvik_type_text), 1);
  int row = platform::grid_find_in_column(s().ds_text, col::name, demo::mascot_hint_id);
  ASSERT_GE(row, 0);
  std::string hint = platform::grid_get(s().ds_text, col::text::text_raw, row).text();
  EXPECT_NE(hint.find("Click"), std::string::npos) << hint;
  EXPECT_NE(hint.find("Space"), std::string::npos) << hint;
  // A first press completes the slow dots, the next one begins.
  for (int i = 0; i < 3 && event() == 0; ++i) {
    tap(vk::space);
    h().run(30);
  }
  ASSERT_GT(event(), 0);
  h().run(30);
  EXPECT_EQ(exists(demo::mascot_hint_id, orvik_type_text), 0);
}

TEST_F(DemoMascot, OpeningSetsTheStageAndEndsAtAMenuWithoutFinish) {
  EXPECT_EQ(ov_lineheight_text, 1.4);
  EXPECT_EQ(ov_speed_text, 22);
  EXPECT_EQ(event(), 0);
  EXPECT_EQ(exists(0, orvik_type_text), 1);
  EXPECT_EQ(persp(col::persp::persp_zoom), 0.8);

  // Events 1 to 4 hold no line: one continue for the ellipsis, and the stage builds itself.
  ASSERT_TRUE(advance_to(1));
  EXPECT_EQ(exists(0, orvik_type_text), 0);
  h().run(60);
  EXPECT_EQ(exists("stage", orvik_type_scene), 0);  // two seconds after the ellipsis went
  for (int i = 0; i < 2000 && event() < 5; ++i) h().run(1);
  ASSERT_EQ(event(), 5);
  for (const char* id : {"stage", "curtain"}) EXPECT_EQ(exists(id, orvik_type_scene), 1) << id;
  EXPECT_EQ(exists("Nuvi", orvik_type_char), 1);
  EXPECT_EQ(exists("Ysa", orvik_type_char), 1);
  EXPECT_EQ(exists("hair-back", orvik_type_attach), 1);
  EXPECT_EQ(exists("arm", orvik_type_attach), 1);
  EXPECT_EQ(exists(0, orvik_type_audio), 1);  // the music
  EXPECT_NEAR(persp(col::persp::persp_zoom), 1.2, 1e-9);
  EXPECT_NEAR(persp(col::y), -150, 1e-9);
  h().run(5);
  for (const char* id : {"btn-log", "btn-save", "btn-load"})
    EXPECT_EQ(exists(id, orvik_type_button), 1) << id;
  EXPECT_EQ(exists("main", orvik_type_prompt), 1);
  EXPECT_EQ(exists("inline", orvik_type_prompt), 1);
  EXPECT_EQ(s().text_label_auto, "Nuvi");

  // Both speak one line together, and the label names both.
  ASSERT_TRUE(advance_to(8));
  h().run(3);
  EXPECT_EQ(exists(1, orvik_type_text), 1);
  EXPECT_EQ(s().text_label_auto, "Nuvi / Ysa");
  ASSERT_TRUE(advance_to(9));
  h().run(30);
  EXPECT_EQ(exists(1, orvik_type_text), 0);
  EXPECT_EQ(s().text_label_auto, "Ysa");

  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  h().run(12);
  int clips = 0;
  for (int r = 0; r < rows(s().ds_audio); ++r)
    if (platform::grid_get(s().ds_audio, col::audio::audio_kind, r).number() == audio_kind_voice) ++clips;
  EXPECT_EQ(clips, 2);  // two of Nuvi's clips at once
  for (int i = 0; i < 600 && exists("opt_ease", orvik_type_option) == 0; ++i) h().run(1);
  EXPECT_EQ(exists("opt_start", orvik_type_option), 1);
  EXPECT_EQ(exists("opt_end", orvik_type_option), 0);
  // Space does not move the menu on.
  for (int i = 0; i < 20; ++i) tap(vk::space);
  EXPECT_EQ(event(), demo::mascot_event_first_menu);
}

TEST_F(DemoMascot, EveryTopicThenFinishPlaysTheWholeTourToTheEndButtons) {
  struct Stop {
    const char* option;
    int lands;
    int menu;  // the menu at the end of the section, or the last event
  };
  const Stop stops[] = {
      {"opt_start", demo::mascot_event_getting_started, 38},
      {"opt_event", demo::mascot_event_events_actions, 66},
      {"opt_anim", demo::mascot_event_animations, 98},
      {"opt_ease", demo::mascot_event_easing, 118},
  };
  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  for (const Stop& stop : stops) {
    choose(stop.option);
    ASSERT_EQ(event(), stop.lands) << stop.option;
    ASSERT_TRUE(advance_to(stop.menu)) << stop.option;
    EXPECT_EQ(exists("frame", orvik_type_scene), 0) << "the question takes the frame away";
  }
  choose("opt_end");
  ASSERT_EQ(event(), demo::mascot_event_finish);
  ASSERT_TRUE(advance_to(132));
  // The farewell and the finale need no input.
  for (int i = 0; i < 3000 && event() < demo::mascot_event_count; ++i) h().run(1);
  ASSERT_EQ(event(), demo::mascot_event_count);
  h().run(30);
  for (int e = 0; e < demo::mascot_event_count; ++e) EXPECT_EQ(read(e), 1) << e;
  EXPECT_EQ(rows(s().ds_character), 0);
  EXPECT_EQ(rows(s().ds_scene), 0);
  EXPECT_EQ(rows(s().ds_text), 0);
  EXPECT_EQ(rows(s().ds_textbox), 0);
  EXPECT_EQ(rows(s().ds_label), 0);
  EXPECT_EQ(rows(s().ds_prompt), 0);
  EXPECT_EQ(rows(s().ds_button), 2);
  EXPECT_EQ(exists("btn-restart", orvik_type_button), 1);
  EXPECT_EQ(exists("btn-close", orvik_type_button), 1);

  // The close button ends the game.
  double w = platform::gfx::sprite_get_width(platform::gfx::sprite_find("spr_btn_restart"));
  click(view_w / 2 + w, view_h / 2);
  EXPECT_FALSE(h().running());
}

TEST_F(DemoMascot, AJumpForwardPassesTheSectionsBetweenWithoutTheirActions) {
  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  double nuvi_face = idle_face("Nuvi"), ysa_face = idle_face("Ysa");
  choose("opt_ease");
  ASSERT_EQ(event(), demo::mascot_event_easing);
  for (int e = demo::mascot_event_getting_started; e < demo::mascot_event_easing; ++e)
    EXPECT_EQ(read(e), 0) << e;
  // The stage as the opening left it: no frame, no emote, the same faces, camera and music.
  EXPECT_EQ(exists("frame", orvik_type_scene), 0);
  EXPECT_EQ(rows(s().ds_emote), 0);
  EXPECT_EQ(idle_face("Ysa"), ysa_face);
  EXPECT_EQ(idle_face("Nuvi"), nuvi_face);
  EXPECT_NEAR(persp(col::persp::persp_zoom), 1.2, 1e-9);
  EXPECT_EQ(exists(0, orvik_type_audio), 1);
  EXPECT_EQ(s().text_label_auto, "Nuvi");
}

TEST_F(DemoMascot, AnEarlierSectionPlaysAgainOnTheStageAsItStands) {
  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  choose("opt_start");
  ASSERT_TRUE(advance_to(38));
  double music_pos = cell(s().ds_audio, col::audio::track_pos, 0);
  choose("opt_start");
  ASSERT_EQ(event(), demo::mascot_event_getting_started);
  // Nothing of the opening ran again: its camera, its ellipsis and its stage stay as they were.
  EXPECT_NEAR(persp(col::persp::persp_zoom), 1.2, 1e-9);
  EXPECT_EQ(exists(0, orvik_type_text), 1);
  EXPECT_EQ(exists("btn-load", orvik_type_button), 1);
  EXPECT_GE(cell(s().ds_audio, col::audio::track_pos, 0), music_pos);
  ASSERT_TRUE(advance_to(38));
  choose("opt_end");
  EXPECT_EQ(event(), demo::mascot_event_finish);
  for (int e = demo::mascot_event_events_actions; e < demo::mascot_event_finish; ++e)
    EXPECT_EQ(read(e), 0) << e;
}

TEST_F(DemoMascot, TheNoSkipLineBreaksOffIntoTheMockError) {
  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  choose("opt_start");
  ASSERT_TRUE(advance_to(19));
  EXPECT_EQ(s().event_noskip, 1);
  // No input at all: the broken-off line ends by itself.
  for (int i = 0; i < 1200 && event() == 19; ++i) h().run(1);
  ASSERT_EQ(event(), 20);
  h().run(3);
  EXPECT_EQ(cell(s().ds_scene, col::sprite, "frame"), platform::gfx::sprite_find("spr_frame_error"));
  EXPECT_EQ(idle_face("Ysa"), platform::gfx::sprite_find("spr_ysa_face_nerv"));
  EXPECT_EQ(exists(0, orvik_type_effect), 1);
  // The mock error waits for the player like any line.
  h().run(900);
  EXPECT_EQ(event(), 20);
  ASSERT_TRUE(advance_to(21));
  h().run(3);
  EXPECT_EQ(cell(s().ds_character, col::anim_script, "Ysa"), -1) << "her shaking stops";
}

TEST_F(DemoMascot, TheCameraFollowsTheMouseOnlyInThePerspectiveEvents) {
  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  choose("opt_anim");
  ASSERT_TRUE(advance_to(demo::mascot_event_perspective_first));
  for (int e = demo::mascot_event_perspective_first; e < demo::mascot_event_perspective_first + 3; ++e) {
    ASSERT_TRUE(advance_to(e));
    double mx = 1500 - 200 * (e - 70), my = 300 + 100 * (e - 70);
    h().move_mouse(mx, my);
    h().run(2);
    EXPECT_NEAR(persp(col::persp::persp_xoffset), mx - 960, 1e-9) << e;
    EXPECT_NEAR(persp(col::persp::persp_yoffset), my - 540, 1e-9) << e;
    EXPECT_NEAR(persp(col::persp::persp_strength), 0.5, 1e-9) << e;
  }
  // From the next event on the camera eases back and no longer follows.
  ASSERT_TRUE(advance_to(73));
  h().move_mouse(100, 100);
  h().run(150);
  EXPECT_NEAR(persp(col::persp::persp_xoffset), 0, 1e-6);
  EXPECT_NEAR(persp(col::persp::persp_yoffset), 0, 1e-6);
  EXPECT_NEAR(persp(col::persp::persp_strength), 1, 1e-6);
}

TEST_F(DemoMascot, QuickLoadReturnsToTheQuickSavedEvent) {
  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  choose("opt_start");
  ASSERT_TRUE(advance_to(25));
  h().run(5);
  // The buttons stand at the bottom of the textbox: BACKLOG, Q-SAVE, Q-LOAD.
  auto button_x = [](int i) { return view_w / 2 - 1390 + 210 * i + 100; };
  const double button_y = view_h - 180 + 40;
  click(button_x(1), button_y);
  EXPECT_TRUE(std::filesystem::exists(dir_ / demo::mascot_save_file));
  h().move_mouse(0, 0);
  ASSERT_TRUE(advance_to(28));

  click(button_x(2), button_y);
  for (int i = 0; i < 60 && !(obj() && event() == 25); ++i) h().run(1);
  ASSERT_NE(obj(), nullptr);
  ASSERT_EQ(event(), 25);
  h().run(3);
  // The replay built the stage of the saved event: the macros frame and Ysa's nervous face.
  EXPECT_EQ(cell(s().ds_scene, col::sprite, "frame"), platform::gfx::sprite_find("spr_frame_macros"));
  EXPECT_EQ(idle_face("Ysa"), platform::gfx::sprite_find("spr_ysa_face_nerv"));
  EXPECT_EQ(exists("Nuvi", orvik_type_char), 1);
  EXPECT_EQ(s().text_label_auto, "Ysa");
  EXPECT_EQ(exists(0, orvik_type_audio), 1);  // the music plays on

  // The backlog button opens the backlog, which pauses the story.
  h().move_mouse(0, 0);
  h().run(2);
  click(button_x(0), button_y);
  h().run(60);
  EXPECT_EQ(ov_log_visible, 1);
  EXPECT_EQ(ov_pause, 1);
}

// The quick-save button answers: "Saved" over it for two seconds, then nothing; a save that
// cannot be written says so.
TEST_F(DemoMascot, TheQuickSaveSaysWhetherItSaved) {
  ASSERT_TRUE(advance_to(demo::mascot_event_first_menu));
  choose("opt_start");
  ASSERT_TRUE(advance_to(25));
  h().run(5);
  auto notice = [&] {
    return obj()->has_var("quick_save_notice") ? obj()->var("quick_save_notice").number() : 0.0;
  };
  EXPECT_EQ(notice(), 0);
  const double save_x = view_w / 2 - 1390 + 210 + 100, button_y = view_h - 180 + 40;
  click(save_x, button_y);
  ASSERT_TRUE(std::filesystem::exists(dir_ / demo::mascot_save_file));
  EXPECT_GT(notice(), 0);
  EXPECT_EQ(obj()->var("quick_save_text").text(), demo::mascot_saved_text);
  h().run(demo::mascot_save_notice_frames);
  EXPECT_EQ(notice(), 0);

  // A save folder that is a file: nothing is written, and the button says so.
  std::filesystem::path blocked = dir_ / "blocked";
  std::ofstream(blocked) << "not a folder";
  platform::set_save_dir(blocked.string());
  platform::log_set_quiet(true);
  click(save_x, button_y);
  platform::log_set_quiet(false);
  EXPECT_GT(notice(), 0);
  EXPECT_EQ(obj()->var("quick_save_text").text(), demo::mascot_not_saved_text);
}

TEST_F(DemoMascot, TheRestartButtonRestartsTheGame) {
  bool restarted = false;
  int hook = platform::on_game_restart([&] { restarted = true; });
  {
    SelfScope scope(obj());
    orvik_goto(Value(demo::mascot_event_end_buttons));
  }
  for (int i = 0; i < 600 && exists("btn-restart", orvik_type_button) == 0; ++i) h().run(1);
  h().run(30);
  double w = platform::gfx::sprite_get_width(platform::gfx::sprite_find("spr_btn_restart"));
  click(view_w / 2 - w, view_h / 2);
  platform::remove_game_restart_hook(hook);
  EXPECT_TRUE(restarted);
  EXPECT_TRUE(h().running());
}

TEST_F(DemoMascot, KeysSwitchAutoPauseInterfaceAndDebugOnRelease) {
  ASSERT_TRUE(advance_to(6));
  struct Case {
    int key;
    double* state;
    double on;
  };
  for (Case c : {Case{vk::letter('A'), &ov_text_auto, 1}, Case{vk::letter('P'), &ov_pause, 1},
                 Case{vk::letter('V'), &ov_ui_visible, 0}}) {
    double before = *c.state;
    h().press_key(c.key);
    h().run(2);
    EXPECT_EQ(*c.state, before) << c.key << ": nothing on the press";
    h().release_key(c.key);
    h().run(1);
    EXPECT_EQ(*c.state, c.on) << c.key;
    tap(c.key);
    EXPECT_EQ(*c.state, before) << c.key;
  }
  tap(vk::letter('A'));
  EXPECT_EQ(ov_text_auto_pause, 0.5);
  tap(vk::letter('A'));
  // D alone does nothing; held Shift with a press of D toggles debug mode once.
  tap(vk::letter('D'));
  EXPECT_EQ(ov_debug, 0);
  h().press_key(vk::shift);
  h().run(1);
  tap(vk::letter('D'));
  h().run(3);
  h().release_key(vk::shift);
  h().run(1);
  EXPECT_EQ(ov_debug, 1);
}

TEST_F(DemoMascot, TheLinkOpensTheFixedDocumentationAddress) {
  obj()->user_event(0);
  EXPECT_EQ(platform::last_opened_url(), demo::mascot_docs_url);
  EXPECT_EQ(event(), 0);
}

// Replay equals reading over the whole tour, the menus taken in order so that every event is
// read once: each event, loaded from a save made when reading reached it, shows the same stage.
// Left out, as differences that replaying makes by design: 21 and 22 (the error frame's
// bounce-out entry, whose curve ends 0.2 % past its target, stops 2 px lower when a replay
// runs it in one step), 80 (Ysa's hop starts at the very end of event 79, and a replay starts
// no one-shot motion) and 133 (the interface's exit wipes are a fraction of a frame apart in
// the arrival Step).
TEST(DemoMascotReplay, EveryEventLoadsToTheStageThatReadingShowed) {
  TempSaveDir dir;
  auto harness = demo_test::make_harness();
  replay_property::check(*harness, {.room = demo::register_demo_mascot_room(),
                                    .object = "obj_demo_mascot",
                                    .events = demo::mascot_event_count,
                                    .choices = {{15, Value("opt_start")},
                                                {38, Value("opt_event")},
                                                {66, Value("opt_anim")},
                                                {98, Value("opt_ease")},
                                                {118, Value("opt_end")}},
                                    .uncompared = {21, 22, 80, 133}});
}

TEST(DemoMascotTexturePages, WarnsBelowFourThousandPixels) {
  using platform::OsKind;
  EXPECT_EQ(demo::mascot_texture_warning(4096, OsKind::windows), "");
  EXPECT_EQ(demo::mascot_texture_warning(4000, OsKind::windows), "");
  EXPECT_EQ(demo::mascot_texture_warning(2048, OsKind::linux),
            "WARNING: This demo requires texture pages of at least 4096x4096.\n"
            "Texture pages are currently set to 2048x2048.\n"
            "Graphical corruption may occur.\n"
            "To change this setting, go to Game Options > Ubuntu > Graphics > Texture Page Size\n"
            "Click Ignore to continue.");
  struct Case {
    OsKind os;
    const char* name;
  };
  for (Case c :
       {Case{OsKind::windows, "Windows"}, Case{OsKind::macos, "macOS"}, Case{OsKind::linux, "Ubuntu"},
        Case{OsKind::android, "Android"}, Case{OsKind::ios, "iOS"}, Case{OsKind::unknown, "[Platform]"}}) {
    EXPECT_EQ(demo::mascot_platform_name(c.os), c.name);
    EXPECT_NE(demo::mascot_texture_warning(3999, c.os).find(std::string("> ") + c.name + " >"),
              std::string::npos);
  }
}

}  // namespace

namespace {

// Three moments of the tour on the offscreen device, written into the working folder for a
// look: both mascots speaking one line, the first topic menu, and the mock error.
TEST(DemoMascotRender, ShowsTheStageTheMenuAndTheMockError) {
  auto harness = demo_test::make_harness(platform::gfx::DeviceKind::Offscreen, 1280, 720);
  platform::Harness& h = *harness;
  if (!h.device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  ASSERT_TRUE(h.start(demo::register_demo_mascot_room()));
  platform::Instance* tour = platform::instance_find(platform::object_find("obj_demo_mascot"), 0);
  ASSERT_NE(tour, nullptr);
  orvik::ScriptState& s = *orvik::script_state(*tour);
  // Ten frames a second: each drawn frame is costly, and the shots need only the times.
  platform::game_set_speed(10);
  h.run(2);
  namespace gfx = platform::gfx;
  // Straight to an event: the events before it are replayed within one Step.
  auto go = [&](int target, int frames) {
    {
      orvik::SelfScope scope(tour);
      orvik::orvik_goto(platform::Value(target));
    }
    h.run(frames);
    return s.event_current;
  };
  auto brightness = [](int x, int y) {
    gfx::Pixel p = gfx::surface_read_pixel(gfx::application_surface(), x, y);
    return p.r + p.g + p.b;
  };

  ASSERT_EQ(go(8, 5), 8);
  EXPECT_EQ(s.text_label_auto, "Nuvi / Ysa");
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "demo_mascot_stage.png"));

  ASSERT_EQ(go(demo::mascot_event_first_menu, 3), demo::mascot_event_first_menu);
  int x = gfx::surface_get_width(gfx::application_surface()) / 2;
  int y = gfx::surface_get_height(gfx::application_surface()) * 3 / 10;
  int before = brightness(x, y);  // the stage, before the options' entry delay has passed
  h.run(20);
  EXPECT_NE(brightness(x, y), before);  // an option plate lies over it now
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "demo_mascot_menu.png"));

  ASSERT_EQ(go(20, 6), 20);
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "demo_mascot_error.png"));
  platform::game_set_speed(60);
}

}  // namespace
