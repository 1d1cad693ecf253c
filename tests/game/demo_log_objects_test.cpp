// The ready-made backlog objects on the headless harness: the classic one beside the classic
// conversation (recording, the L key, the navigation keys, wheel and buttons, the voice
// replay, the shared Space key) and the mascot one on its own with a few recorded steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness_support.hpp"
#include "demo_support.hpp"
#include "demo/demo_classic.hpp"
#include "demo/log_objects.hpp"
#include "engine/backlog/backlog.hpp"
#include "engine/orvik.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/harness.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace vk = platform::vk;

// Shared by the fixtures of both backlog objects. It has no SetUp: each derived class calls boot()
// and then starts its own room.
class LogObjectsBase : public ::testing::Test {
 public:
  void boot() { harness_ = demo_test::make_harness(); }
  void TearDown() override {
    harness_.reset();
    // These globals outlive the harness, so a test that ends with the backlog open would otherwise
    // hand a paused story and a visible view to the next one.
    ov_pause = 0;
    ov_log_visible = 0;
    ov_log_alpha = 0;
  }

  platform::Harness& h() { return *harness_; }
  platform::Instance* find(const char* name) {
    return platform::instance_find(platform::object_find(name), 0);
  }
  // Dereferences the instance without a check, so the object must exist; the derived SetUp methods
  // assert that it does.
  LogObjectState& log(const char* name) { return *log_object_state(*find(name)); }

  // Takes two frames, one with the key down and one with it up, because the backlog acts on the
  // press while the story continues on the release.
  void press(int key) {
    h().press_key(key);
    h().run(1);
    h().release_key(key);
    h().run(1);
  }
  // Waits until the view has wholly faded in (1) or out (0).
  bool settle(double alpha) {
    // Compares for exact equality, so the fade has to land on 0 or 1 itself; after 600 frames the
    // wait gives up and the result is false.
    for (int i = 0; i < 600 && ov_log_alpha != alpha; ++i) h().run(1);
    h().run(1);
    return ov_log_alpha == alpha;
  }
  int button_rows() {
    return platform::grid_exists(ds_log_button) ? platform::grid_height(ds_log_button) : 0;
  }
  // A missing row gives -100, which equals none of the scales, durations or eases expected below,
  // so the comparison fails instead of reading a wrong row.
  double button_cell(const char* id, int column) {
    int row = platform::grid_find_in_column(ds_log_button, col::name, Value(id));
    return row < 0 ? -100 : platform::grid_get(ds_log_button, column, row).number();
  }

  std::unique_ptr<platform::Harness> harness_;
};

// The room of the classic conversation also brings its backlog object, so the story and its record
// run side by side here.
class ClassicLog : public LogObjectsBase {
 public:
  void SetUp() override {
    boot();
    ASSERT_TRUE(h().start(demo::register_demo_classic_room()));
    h().run(1);
    ASSERT_NE(find("obj_log_classic"), nullptr);
    ASSERT_NE(story(), nullptr);
  }
  platform::Instance* story() { return find("obj_demo_classic"); }
  LogObjectState& self() { return log("obj_log_classic"); }
  int event() { return script_state(*story())->event_current; }
  // Space taps (its release continues the story) until the event is current.
  bool advance_to(int target) {
    // The counter is in frames, two for each tap, so 20000 allows 10000 taps. Running past the
    // target ends the loop too, and then the result is false.
    for (int i = 0; i < 20000 && event() < target; i += 2) press(vk::space);
    h().run(1);
    return event() == target;
  }
  // Works only while the story is not paused, since L is refused then. Success needs both the
  // finished fade and the visible flag.
  bool open() {
    press(vk::letter('L'));
    return settle(1) && ov_log_visible == 1;
  }
};

TEST_F(ClassicLog, RecordsTheConversationAndMakesItsButtons) {
  EXPECT_EQ(ov_log_max, 50);
  EXPECT_EQ(orvik_log_count(), 0);
  ASSERT_EQ(button_rows(), 2);
  struct Row {
    const char* id;
    const char* idle;
    const char* hover;
    const char* select;
  } rows[] = {{"nav_up", "spr_log_up", "spr_log_up_hover", "spr_log_up_select"},
              {"nav_dn", "spr_log_down", "spr_log_down_hover", "spr_log_down_select"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // Sprites are compared by index, because the grid cell holds the number that sprite_find
    // returns for the name.
    EXPECT_EQ(button_cell(r.id, col::sprite), platform::gfx::sprite_find(r.idle));
    EXPECT_EQ(button_cell(r.id, col::ui::hover_sprite), platform::gfx::sprite_find(r.hover));
    EXPECT_EQ(button_cell(r.id, col::ui::select_sprite), platform::gfx::sprite_find(r.select));
    EXPECT_EQ(button_cell(r.id, col::ui::select_xscale), 1.2);
    EXPECT_EQ(button_cell(r.id, col::ui::hover_xscale), 1.1);
    EXPECT_EQ(button_cell(r.id, col::ui::state_duration), 0.25);
    EXPECT_EQ(button_cell(r.id, col::ui::state_ease), 27);
  }
  // The greeting, recorded from the very first event on.
  ASSERT_TRUE(advance_to(4));
  // A step is counted once the story has moved past it: at event 4 these are events 0 to 3, and at
  // the start, with the greeting still showing, there were none.
  EXPECT_EQ(orvik_log_count(), 4);
}

TEST_F(ClassicLog, LOpensAndClosesAndTheStoryWaitsMeanwhile) {
  ASSERT_TRUE(advance_to(4));
  // Navigation and replay do nothing while the view is hidden.
  double before = self().log_current;
  press(vk::up);
  press(vk::home);
  EXPECT_EQ(self().log_current, before);
  EXPECT_EQ(ov_log_alpha, 0);

  ASSERT_TRUE(open());
  EXPECT_EQ(ov_pause, 1);
  // log_count holds the index of the oldest item, one less than the number of steps that
  // orvik_log_count() returns.
  EXPECT_EQ(self().log_count, 3);  // four steps of one text each: items 0 to 3
  EXPECT_EQ(self().log_current, 0);
  // Space is the story's continue on release and the backlog's replay on press: the paused
  // story refuses it.
  press(vk::space);
  // Thirty more frames give a story that had wrongly taken the Space key time to move on.
  h().run(30);
  EXPECT_EQ(event(), 4);

  press(vk::letter('L'));
  ASSERT_TRUE(settle(0));
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_EQ(ov_pause, 0);
  EXPECT_EQ(self().log_current, 0);
  ASSERT_TRUE(advance_to(5));
}

TEST_F(ClassicLog, LIsRefusedWhileTheStoryIsPaused) {
  ASSERT_TRUE(advance_to(2));
  // P pauses the story without opening the backlog, so ov_pause is 1 while ov_log_visible stays 0;
  // the second P below lifts the pause again.
  press(vk::letter('P'));
  ASSERT_EQ(ov_pause, 1);
  press(vk::letter('L'));
  h().run(60);
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_EQ(ov_log_alpha, 0);
  press(vk::letter('P'));
  EXPECT_EQ(ov_pause, 0);
  EXPECT_TRUE(open());
}

TEST_F(ClassicLog, KeysWheelAndButtonsMoveTheSelection) {
  ASSERT_TRUE(advance_to(5));
  ASSERT_TRUE(open());
  ASSERT_EQ(self().log_count, 4);  // one text per step: items 0 (newest) to 4
  // Plain function pointers suffice, since the lambdas capture nothing and get the fixture as an
  // argument.
  struct Case {
    const char* what;
    void (*act)(ClassicLog&);
    double expect;
  } cases[] = {
      {"up", [](ClassicLog& t) { t.press(vk::up); }, 1},
      {"up again", [](ClassicLog& t) { t.press(vk::up); }, 2},
      {"down", [](ClassicLog& t) { t.press(vk::down); }, 1},
      {"wheel up",
       [](ClassicLog& t) {
         // The wheel movement is only handed in here; the frame after it lets the backlog object
         // read it.
         t.h().wheel(1);
         t.h().run(1);
       },
       2},
      {"wheel down",
       [](ClassicLog& t) {
         t.h().wheel(-1);
         t.h().run(1);
       },
       1},
      {"home", [](ClassicLog& t) { t.press(vk::home); }, 4},
      {"up at the oldest", [](ClassicLog& t) { t.press(vk::up); }, 4},
      {"end", [](ClassicLog& t) { t.press(vk::end); }, 0},
      {"down at the newest", [](ClassicLog& t) { t.press(vk::down); }, 0},
      {"nav_up button",
       [](ClassicLog& t) {
         // The button functions act for the current instance, so the backlog object is made
         // current before one is chosen by its name, without moving the mouse.
         SelfScope scope(t.find("obj_log_classic"));
         orvik_do_log_button_select(Value("nav_up"));
         t.h().run(30);
       },
       1},
      {"nav_dn button",
       [](ClassicLog& t) {
         SelfScope scope(t.find("obj_log_classic"));
         orvik_do_log_button_select(Value("nav_dn"));
         t.h().run(30);
       },
       0},
  };
  // The order of the table matters: each case starts from the selection the one before it left, in
  // turn 1, 2, 1, 2, 1, 4, 4, 0, 0, 1, 0. A row added in the middle shifts what the following ones
  // should expect.
  for (const Case& c : cases) {
    c.act(*this);
    EXPECT_EQ(self().log_current, c.expect) << c.what;
  }
}

TEST_F(ClassicLog, SpaceAndRightPressReplayTheVoicedGreeting) {
  // At event 3 the backlog holds events 2, 1 and 0 as items 0, 1 and 2, so the voiced greeting is
  // item 2.
  ASSERT_TRUE(advance_to(3));
  ASSERT_TRUE(open());
  // The newest step (event 2) has no voice clip.
  press(vk::space);
  EXPECT_EQ(orvik_is_log_playing(), 0);
  // Event 0, Tolk's voiced greeting, is the oldest item.
  press(vk::home);
  ASSERT_EQ(self().log_current, self().log_count);
  press(vk::space);
  EXPECT_EQ(orvik_is_log_playing(), 1);
  press(vk::letter('L'));
  ASSERT_TRUE(settle(0));

  ASSERT_TRUE(open());
  // The view has been closed and opened again, so the voiced item is selected anew before the
  // right button is tried.
  press(vk::home);
  h().press_mouse(platform::mb_right);
  h().run(1);
  h().release_mouse(platform::mb_right);
  h().run(1);
  EXPECT_EQ(orvik_is_log_playing(), 1);
}

// No story runs in this room, so the tests record their own steps and the backlog starts empty.
class MascotLog : public LogObjectsBase {
 public:
  void SetUp() override {
    boot();
    // The object is registered first because the room's instance list needs its index.
    int obj = demo::register_log_mascot_object();
    platform::RoomDef room = platform::room_make("rm_test_log_mascot", 1920, 1080);
    room.instances.push_back(platform::RoomInstance{obj, 0, 0, 0, nullptr});
    ASSERT_TRUE(h().start(platform::register_room(std::move(room))));
    h().run(1);
    ASSERT_NE(find("obj_log_mascot"), nullptr);
  }
  LogObjectState& self() { return log("obj_log_mascot"); }
  void record_steps(int n) {
    SelfScope scope(find("obj_log_mascot"));
    for (int i = 0; i < n; ++i) {
      orvik_log_add(-1, Value("Line " + std::to_string(i)), Value("Mira"));
      // Submitted after every line, so that each one becomes a step of its own rather than one
      // step with n texts.
      sys_queue_submit("log");
    }
  }
};

TEST_F(MascotLog, MakesThreeButtonsAndTheCloseButtonClosesTheView) {
  ASSERT_EQ(button_rows(), 3);
  for (const char* id : {"nav_up", "nav_dn", "nav_close"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(button_cell(id, col::ui::select_xscale), 1.1);
    EXPECT_EQ(button_cell(id, col::ui::state_duration), 0.1);
    EXPECT_EQ(button_cell(id, col::ui::state_ease), 4);
  }
  // The close button has no picture of its own; it shares the sprite named for the down direction.
  EXPECT_EQ(button_cell("nav_close", col::sprite), platform::gfx::sprite_find("spr_log_mascot_down"));
  EXPECT_EQ(button_cell("nav_up", col::sprite), platform::gfx::sprite_find("spr_log_mascot_up"));

  record_steps(3);
  press(vk::letter('L'));
  ASSERT_TRUE(settle(1));
  press(vk::up);
  EXPECT_EQ(self().log_current, 1);
  {
    // The block ends before the next frames run, so the backlog object is current only for the
    // call itself.
    SelfScope scope(find("obj_log_mascot"));
    orvik_do_log_button_select(Value("nav_close"));
  }
  h().run(2);
  ASSERT_TRUE(settle(0));
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_EQ(ov_pause, 0);
}

TEST_F(MascotLog, KeepsFiftySteps) {
  // One step more than the limit: the count stays at 50, so Home selects index 49, the oldest one
  // left.
  record_steps(51);
  EXPECT_EQ(orvik_log_count(), 50);
  press(vk::letter('L'));
  ASSERT_TRUE(settle(1));
  press(vk::home);
  EXPECT_EQ(self().log_current, 49);
}

TEST_F(MascotLog, AnEmptyBacklogOpensAndNavigatesNowhere) {
  press(vk::letter('L'));
  ASSERT_TRUE(settle(1));
  // With nothing recorded, moving up or to the oldest item must leave the selection at 0, and
  // Space must find no voice to replay.
  press(vk::up);
  press(vk::home);
  press(vk::space);
  EXPECT_EQ(self().log_current, 0);
  EXPECT_EQ(orvik_is_log_playing(), 0);
}

// The open backlog over the conversation, on the offscreen device: the background covers the
// stage and the two buttons stand at the right edge. Skipped without GL.
TEST(ClassicLogRender, OpenBacklogCoversTheStage) {
  auto harness = harness_support::open_quietly(platform::gfx::DeviceKind::Offscreen, {.sounds = true});
  platform::Harness& h = *harness;
  if (!h.device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  sys_orvik_config();
  ASSERT_TRUE(h.start(demo::register_demo_classic_room()));
  platform::Instance* story = platform::instance_find(platform::object_find("obj_demo_classic"), 0);
  ASSERT_NE(story, nullptr);
  h.run(2);
  // The same tapping as advance_to(), written out because this test has no fixture; reaching event
  // 4 leaves the four steps checked below.
  for (int i = 0; i < 20000 && script_state(*story)->event_current < 4; i += 2) {
    h.press_key(vk::space);
    h.run(1);
    h.release_key(vk::space);
    h.run(1);
  }
  ASSERT_EQ(orvik_log_count(), 4);
  h.press_key(vk::letter('L'));
  h.run(1);
  h.release_key(vk::letter('L'));
  for (int i = 0; i < 600 && ov_log_alpha != 1; ++i) h.run(1);
  h.run(30);
  ASSERT_EQ(ov_log_visible, 1);
  // Only the saving is checked; what the picture shows is left for a person to look at.
  EXPECT_TRUE(platform::gfx::screenshot_save("demo_log_classic_open.png"));
  // There is no TearDown here, so the globals are put back by hand for the tests that follow in
  // the same process.
  ov_pause = 0;
  ov_log_visible = 0;
  ov_log_alpha = 0;
}

}  // namespace
