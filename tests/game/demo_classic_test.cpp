// Play-throughs of the classic conversation demonstration on the headless harness: the
// stage it builds, the self-ending greeting, both answers of the choice, the word link and
// the end buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "demo/demo_classic.hpp"
#include "demo_support.hpp"
#include "engine/orvik.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace vk = platform::vk;

class DemoClassic : public demo_test::DemoTest {
 protected:
  DemoClassic() : DemoTest("obj_demo_classic") {}
  void SetUp() override {
    harness_ = demo_test::make_harness();
    // A restart comes back here, as in the demonstration played on its own, whichever rooms
    // earlier tests of the process registered before it.
    int room = demo::register_demo_classic_room();
    platform::room_set_first(room);
    ASSERT_TRUE(harness_->start(room));
    h().run(1);
    ASSERT_NE(obj(), nullptr);
  }
  std::string speaker() { return platform::grid_get(s().ds_text, col::text::speaker, 0).text(); }

  void tap_space() { tap(vk::space); }
  // Taps Space until the event is current and its actions have started; false when it
  // never came.
  bool advance_to(int target, int max_frames = 20000) {
    for (int i = 0; i < max_frames && event() < target; i += 2) tap_space();
    h().run(1);
    return event() == target;
  }
  // Waits at the choice until its options stand, then chooses one with the arrow keys and
  // Enter.
  void choose(const char* id) {
    ASSERT_EQ(event(), demo::classic_event_choice);
    for (int i = 0; i < 600 && exists("no", orvik_type_option) == 0; ++i) h().run(1);
    ASSERT_EQ(exists("yes", orvik_type_option), 1);
    for (int i = 0; i < 4 && !(s().option_hover == Value(id)); ++i) tap(vk::down);
    ASSERT_EQ(s().option_hover, Value(id));
    tap(vk::enter);
    for (int i = 0; i < 600 && event() == demo::classic_event_choice; ++i) h().run(1);
    h().run(2);  // the jump is made at the start of the next Step
  }
};

TEST_F(DemoClassic, BuildsTheStageAndTheVoicedGreetingEndsByItself) {
  EXPECT_EQ(obj()->var("str_log_btn").text(), "L key");
  EXPECT_EQ(ov_lang_text, Value("en-US"));
  EXPECT_EQ(ov_lang_audio, Value("en-US"));
  EXPECT_EQ(event(), 0);
  EXPECT_EQ(s().event_noskip, 1);
  EXPECT_EQ(exists("bg", orvik_type_scene), 1);
  EXPECT_EQ(exists("Robo Tolk", orvik_type_char), 1);
  EXPECT_EQ(exists("Robo Vembo", orvik_type_char), 0);
  EXPECT_EQ(exists("tb", orvik_type_textbox), 1);
  EXPECT_EQ(exists("txt", orvik_type_text), 1);
  EXPECT_EQ(exists("names", orvik_type_label), 1);
  EXPECT_EQ(exists("prompt", orvik_type_prompt), 1);
  EXPECT_EQ(speaker(), "Robo Tolk");
  // The English clip plays after the short pause; the Japanese one never starts.
  h().run(12);
  EXPECT_EQ(rows(s().ds_audio), 1);
  EXPECT_EQ(rows(s().ds_vox), 0);

  // No input at all: the no-skip greeting ends once typed and voiced, then the next line
  // waits for the player.
  for (int i = 0; i < 1200 && event() == 0; ++i) h().run(1);
  ASSERT_EQ(event(), 1);
  h().run(900);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(speaker(), "Robo Vembo");
  EXPECT_EQ(exists("Robo Vembo", orvik_type_char), 1);
  EXPECT_EQ(s().text_label_auto, "Robo Vembo");
  // Vembo enters with his line and is its speaker; Tolk is not.
  EXPECT_EQ(cell(s().ds_character, col::character::speaker_flag, "Robo Vembo"), 1);
  EXPECT_EQ(cell(s().ds_character, col::character::speaker_flag, "Robo Tolk"), 0);
  // Each robot keeps the label colours set while it spoke; Tolk's text style is kept too.
  auto style = [](const std::string& key) { return platform::map_find(ds_style, Value(key)); };
  EXPECT_EQ(style("ds_label_Robo Tolk_c1"), Value(0x00FFFF));   // yellow
  EXPECT_EQ(style("ds_label_Robo Tolk_c3"), Value(0x40A0FF));   // orange
  EXPECT_EQ(style("ds_label_Robo Vembo_c1"), Value(0xFFFF00));  // cyan
  EXPECT_EQ(style("ds_label_Robo Vembo_c3"), Value(0xFF0000));  // blue
  EXPECT_EQ(style("ds_text_Robo Tolk_c3"), Value(0xC0C0C0));
}

TEST_F(DemoClassic, ChoosingYesSkipsTheSulkAndKeepsTheIdleFace) {
  ASSERT_TRUE(advance_to(2));
  h().run(2);
  EXPECT_EQ(rows(s().ds_vox), 2);  // typing sounds from here on
  ASSERT_TRUE(advance_to(5));
  h().run(2);
  EXPECT_EQ(idle_face("Robo Tolk"), platform::gfx::sprite_find("spr_robot_annoyed"));
  ASSERT_TRUE(advance_to(12));
  h().run(2);
  EXPECT_EQ(idle_face("Robo Vembo"), platform::gfx::sprite_find("spr_robot_scared"));
  EXPECT_EQ(idle_face("Robo Tolk"), platform::gfx::sprite_find("spr_robot_idle"));
  EXPECT_EQ(exists("flash", orvik_type_effect), 1);
  ASSERT_TRUE(advance_to(demo::classic_event_choice));
  EXPECT_EQ(rows(s().ds_text), 1);

  choose("yes");
  EXPECT_EQ(event(), demo::classic_event_result_yes);
  for (int e = demo::classic_event_result_no; e < demo::classic_event_result_yes; ++e)
    EXPECT_EQ(read(e), 0) << e;
  EXPECT_EQ(read(demo::classic_event_result_yes), 1);
  EXPECT_EQ(rows(s().ds_emote), 0);
  EXPECT_EQ(idle_face("Robo Tolk"), platform::gfx::sprite_find("spr_robot_idle"));
  EXPECT_EQ(speaker(), "Robo Tolk");
  {
    SelfScope scope(obj());
    EXPECT_EQ(orvik_get_option(Value(0), 0), Value("yes"));
  }
}

// The answer's first line replaces the question at once: no picture of the old line is left
// to fade under the new one while it types. Reached by reading on, the same line cross-fades
// as every line does.
TEST_F(DemoClassic, TheQuestionIsGoneWhenTheAnswerBegins) {
  auto old_line_drawn = [&] {
    int row = platform::grid_find_in_column(s().ds_text, col::name, "txt");
    return row >= 0 && platform::grid_get(s().ds_text, col::fade_surf, row).number() >= 0;
  };
  for (const char* answer : {"yes", "no"}) {
    SCOPED_TRACE(answer);
    if (std::string(answer) == "no") {
      platform::request_game_restart();
      h().run(1);
      ASSERT_NE(obj(), nullptr);
    }
    ASSERT_TRUE(advance_to(demo::classic_event_choice));
    h().run(60);
    choose(answer);
    EXPECT_FALSE(old_line_drawn());
    EXPECT_NE(platform::grid_get(s().ds_text, col::text::text_raw, 0)
                  .text()
                  .find(answer == std::string("yes") ? "paint" : "suppose"),
              std::string::npos);
  }
  // The lukewarm path reads on into the meeting line, which fades in over the sulk.
  ASSERT_TRUE(advance_to(demo::classic_event_result_yes));
  EXPECT_TRUE(old_line_drawn());
}

TEST_F(DemoClassic, ChoosingNoPlaysTheSulkAndMeetsTheOtherPath) {
  ASSERT_TRUE(advance_to(demo::classic_event_choice));
  choose("no");
  ASSERT_EQ(event(), demo::classic_event_result_no);
  h().run(2);
  EXPECT_EQ(read(demo::classic_event_result_no), 1);
  EXPECT_EQ(idle_face("Robo Tolk"), platform::gfx::sprite_find("spr_robot_annoyed"));
  EXPECT_EQ(cell(s().ds_emote, col::sprite, "emote"), platform::gfx::sprite_find("spr_emote_annoyed"));
  ASSERT_TRUE(advance_to(25));
  EXPECT_EQ(speaker(), "Robo Tolk");
  ASSERT_TRUE(advance_to(demo::classic_event_result_yes));
  h().run(2);
  EXPECT_EQ(read(24), 1);
  EXPECT_EQ(rows(s().ds_emote), 0);
  EXPECT_EQ(idle_face("Robo Tolk"), platform::gfx::sprite_find("spr_robot_idle"));
}

TEST_F(DemoClassic, RunsToTheEndAndTheCloseButtonEndsTheGame) {
  ASSERT_TRUE(advance_to(demo::classic_event_choice));
  choose("yes");
  ASSERT_TRUE(advance_to(53));
  h().run(120);
  EXPECT_EQ(exists("Robo Vembo", orvik_type_char), 0);  // he has left
  ASSERT_TRUE(advance_to(62));
  h().run(2);
  EXPECT_EQ(rows(s().ds_vox), 0);  // the last, voiced line types without vox
  ASSERT_TRUE(advance_to(demo::classic_event_buttons, 3000));
  h().run(90);
  EXPECT_EQ(exists("restart", orvik_type_button), 1);
  EXPECT_EQ(exists("close", orvik_type_button), 1);
  EXPECT_EQ(rows(s().ds_character), 0);
  EXPECT_EQ(rows(s().ds_scene), 0);
  EXPECT_EQ(rows(s().ds_text), 0);
  EXPECT_EQ(rows(s().ds_textbox), 0);
  EXPECT_EQ(rows(s().ds_label), 0);
  EXPECT_EQ(rows(s().ds_prompt), 0);

  // Space does nothing more; a click on the close button ends the game.
  tap_space();
  EXPECT_TRUE(h().running());
  double w = platform::gfx::sprite_get_width(platform::gfx::sprite_find("spr_btn_restart"));
  h().move_mouse_room(960 + w, 540);
  h().run(2);
  h().press_mouse();
  h().run(1);
  h().release_mouse();
  h().run(3);
  EXPECT_FALSE(h().running());
}

TEST_F(DemoClassic, RestartsLeaveNoSurfacesBehind) {
  // The same point of the conversation after each restart: both robots drawn, texts typed,
  // the backlog's buttons made.
  std::vector<int> counts;
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(advance_to(5));
    h().run(30);
    counts.push_back(platform::gfx::surface_count());
    platform::request_game_restart();
    h().run(1);
    ASSERT_NE(obj(), nullptr);
    ASSERT_EQ(event(), 0);
  }
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[2], counts[0]);
}

TEST_F(DemoClassic, TheWordLinkOpensTheDialogWithoutMovingOn) {
  int before = platform::last_dialog().count;
  obj()->user_event(0);
  EXPECT_EQ(platform::last_dialog().count, before + 1);
  EXPECT_EQ(platform::last_dialog().text, demo::classic_link_text);
  EXPECT_EQ(event(), 0);
}

TEST_F(DemoClassic, ShiftWithDTogglesDebugModeOnce) {
  h().press_key(vk::letter('D'));
  h().run(1);
  h().release_key(vk::letter('D'));
  h().run(1);
  EXPECT_EQ(ov_debug, 0);
  h().press_key(vk::shift);
  h().run(1);
  h().press_key(vk::letter('D'));
  h().run(3);
  EXPECT_EQ(ov_debug, 1);
  h().release_key(vk::letter('D'));
  h().release_key(vk::shift);
  h().run(1);
  EXPECT_EQ(ov_debug, 1);
}

TEST(DemoClassicLogKey, NamesTheBackButtonOnPhones) {
  struct Case {
    platform::OsKind os;
    const char* key;
  };
  for (Case c : {Case{platform::OsKind::android, "back button"}, Case{platform::OsKind::ios, "back button"},
                 Case{platform::OsKind::linux, "L key"}, Case{platform::OsKind::windows, "L key"},
                 Case{platform::OsKind::macos, "L key"}})
    EXPECT_EQ(demo::classic_log_key(c.os), c.key);
}

}  // namespace

namespace {

// The choice on the offscreen device: both options standing over the stage, the question
// in the textbox. Writes "demo_classic_choice.png" into the working folder for a look.
TEST(DemoClassicRender, ShowsTheChoiceOverTheStage) {
  auto harness = demo_test::make_harness(platform::gfx::DeviceKind::Offscreen, 1920, 1080);
  platform::Harness& h = *harness;
  if (!h.device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  ASSERT_TRUE(h.start(demo::register_demo_classic_room()));
  platform::Instance* story = platform::instance_find(platform::object_find("obj_demo_classic"), 0);
  ASSERT_NE(story, nullptr);
  orvik::ScriptState& s = *orvik::script_state(*story);
  h.run(2);
  {
    // Straight to the choice: the events before it are replayed within one Step.
    orvik::SelfScope scope(story);
    orvik::orvik_goto(platform::Value(demo::classic_event_choice));
  }
  h.run(3);
  ASSERT_EQ(s.event_current, demo::classic_event_choice);
  namespace gfx = platform::gfx;
  auto brightness = [] {
    gfx::Pixel p = gfx::surface_read_pixel(gfx::application_surface(), 680, 250);
    return p.r + p.g + p.b;
  };
  int stage = brightness();  // the pegboard, before the options' entry delay has passed
  h.run(180);
  EXPECT_LT(brightness(), stage - 60);  // the first option's dark plate lies over it
  EXPECT_EQ(s.text_label_auto, "Robo Tolk");
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "demo_classic_choice.png"));
}

}  // namespace
