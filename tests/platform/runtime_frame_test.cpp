// The frame loop: event order, draw order, the draw switch, alarms, time, game end and
// restart.
#include <gtest/gtest.h>

#include "platform/containers.hpp"
#include "platform/log.hpp"
#include "platform/system.hpp"
#include "runtime_support.hpp"

namespace rt_test {
namespace {

using Strings = std::vector<std::string>;

// Arms alarm 0 for the first frame and reacts to every kind of input.
struct Busy : Recorder {
  void create() override {
    Recorder::create();
    alarm[0] = 1;
  }
};

TEST_F(RuntimeTest, OneFrameRunsEveryPassInOrderAcrossInstances) {
  int obj = register_object<Busy>("obj_rt_busy");
  RoomDef room = room_make("rm_rt_order", 320, 180);
  for (const char* tag : {"a", "b"})
    room.instances.push_back({obj, 0, 0, 0, [tag](Instance& i) { i.set_var("tag", tag); }});
  register_room(room);
  ASSERT_TRUE(h.start("rm_rt_order"));
  event_log().clear();

  h.press_key(vk::space);
  h.press_mouse(mb_left);
  h.run(1);
  Strings expected;
  for (std::string e :
       {"step_begin", "alarm0", "key_held32", "key_press32", "global_held1", "global_pressed1"})
    for (std::string t : {"a:", "b:"}) expected.push_back(t + e);
  // The left-button press is a pointer press only; no gesture yet.
  for (std::string e :
       {"step", "step_end", "draw_begin", "draw", "draw_end", "post_draw", "gui_begin", "gui", "gui_end"})
    for (std::string t : {"a:", "b:"}) expected.push_back(t + e);
  EXPECT_EQ(event_log(), expected);
}

TEST_F(RuntimeTest, StartRunsCreateThenCreationCodeThenRoomAndGameStart) {
  recorder_room("rm_rt_start", {0, 0});
  ASSERT_TRUE(h.start("rm_rt_start"));
  const Instance* a = instance_find(object_find("obj_rt_recorder"), 0);
  const Instance* b = instance_find(object_find("obj_rt_recorder"), 1);
  ASSERT_TRUE(a && b);
  // Create runs before the creation code sets the tag, so it is logged under the id.
  EXPECT_EQ(event_log(), (Strings{std::to_string(a->id()) + ":create", std::to_string(b->id()) + ":create",
                                  "a:room_start", "b:room_start", "a:game_start", "b:game_start"}));
}

TEST_F(RuntimeTest, DrawEventsFollowDepthWithTiesInCreationOrder) {
  // Tags a..f; larger depth first, equal depths in creation order; f is invisible.
  recorder_room("rm_rt_depth", {0, 10, 0, -5, 10, 100});
  ASSERT_TRUE(h.start("rm_rt_depth"));
  instance_find(object_find("obj_rt_recorder"), 5)->visible = false;
  event_log().clear();
  h.run(1);
  Strings order{"b", "e", "a", "c", "d"};
  for (std::string pass : {"draw_begin", "draw", "draw_end", "post_draw", "gui_begin", "gui", "gui_end"}) {
    Strings got;
    for (auto& e : log_of(pass))
      if (e.substr(e.find(':') + 1) == pass) got.push_back(e.substr(0, e.find(':')));
    EXPECT_EQ(got, order) << pass;
  }
  // Steps stay in creation order and reach the invisible one.
  EXPECT_EQ(log_of("step_end"),
            (Strings{"a:step_end", "b:step_end", "c:step_end", "d:step_end", "e:step_end", "f:step_end"}));
}

TEST_F(RuntimeTest, DrawPassesRunOncePerVisibleView) {
  recorder_room("rm_rt_views", {0});
  RoomDef room = *room_get(room_find("rm_rt_views"));
  room.views_enabled = true;
  room.views[0] = view_make(0, 0, 320, 180);
  room.views[3] = view_make(0, 0, 160, 90);
  room.views[5] = view_make(0, 0, 160, 90);
  room.views[5].visible = false;
  register_room(room);
  ASSERT_TRUE(h.start("rm_rt_views"));

  struct ViewSpy : Instance {
    std::vector<int> seen;
    void draw() override { seen.push_back(view_current()); }
    void draw_gui() override { seen.push_back(100 + view_current()); }
  };
  log_set_quiet(true);
  auto* spy = instance_create<ViewSpy>(0, 0);
  log_set_quiet(false);
  ASSERT_EQ(spy, nullptr) << "an unregistered type cannot be created";
  register_object<ViewSpy>("obj_rt_view_spy");
  spy = instance_create<ViewSpy>(0, 0);
  ASSERT_NE(spy, nullptr);
  event_log().clear();
  h.run(1);
  EXPECT_EQ(count_of("draw_begin"), 2u);
  EXPECT_EQ(count_of("post_draw"), 1u);
  EXPECT_EQ(count_of("gui"), 1u);
  EXPECT_EQ(spy->seen, (std::vector<int>{0, 3, 99}));
}

TEST_F(RuntimeTest, DrawSwitchStopsEveryDrawEventButNotTheSteps) {
  recorder_room("rm_rt_switch", {0});
  ASSERT_TRUE(h.start("rm_rt_switch"));
  set_draw_events_enabled(false);
  event_log().clear();
  h.run(2);
  EXPECT_EQ(event_log(),
            (Strings{"a:step_begin", "a:step", "a:step_end", "a:step_begin", "a:step", "a:step_end"}));
  set_draw_events_enabled(true);
  event_log().clear();
  h.run(1);
  EXPECT_EQ(log_of("draw").size(), 3u);  // draw_begin, draw, draw_end
  EXPECT_EQ(log_of("gui").size(), 3u);
}

struct AlarmClock : Instance {
  std::vector<std::int64_t> fired;  // frames at which alarm 0 fired
  int rearm = 0;
  void alarm_event(int i) override {
    if (i != 0) return;
    fired.push_back(frame_count());
    if (rearm > 0) alarm[0] = rearm;
  }
  void key_press(int) override { alarm[0] = 1; }
};

TEST_F(RuntimeTest, AlarmsCountStepsFireOnceAndCanRearm) {
  register_object<AlarmClock>("obj_rt_alarm");
  register_room(room_make("rm_rt_alarm", 640, 360));
  ASSERT_TRUE(h.start("rm_rt_alarm"));

  auto* once = instance_create<AlarmClock>(0, 0);
  once->alarm[0] = 3;
  auto* repeat = instance_create<AlarmClock>(0, 0);
  repeat->alarm[0] = 2;
  repeat->rearm = 2;
  auto* off = instance_create<AlarmClock>(0, 0);
  off->alarm[0] = 0;  // 0 is not a countdown: it never fires
  h.run(7);
  EXPECT_EQ(once->fired, (std::vector<std::int64_t>{3}));
  EXPECT_EQ(once->alarm[0], -1);
  EXPECT_EQ(repeat->fired, (std::vector<std::int64_t>{2, 4, 6}));
  EXPECT_TRUE(off->fired.empty());

  // Set to 1 in a key handler (after the alarm pass), it fires in the next frame.
  h.press_key(vk::letter('A'));
  h.run(1);
  EXPECT_EQ(once->fired.size(), 1u);
  h.run(1);
  EXPECT_EQ(once->fired, (std::vector<std::int64_t>{3, 9}));
}

TEST_F(RuntimeTest, FixedStepTimeAdvancesExactlyOneStepPerFrame) {
  register_room(room_make("rm_rt_time", 640, 360));
  ASSERT_TRUE(h.start("rm_rt_time"));
  EXPECT_EQ(frame_count(), 0);
  h.run(3);
  EXPECT_EQ(frame_count(), 3);
  EXPECT_EQ(delta_time_us(), 16667);
  EXPECT_EQ(current_time_us(), 3 * 16667);
  game_set_speed(30);
  h.run(1);
  EXPECT_EQ(delta_time_us(), 33333);
  EXPECT_EQ(current_time_us(), 3 * 16667 + 33333);
  log_set_quiet(true);
  game_set_speed(0);  // refused
  log_set_quiet(false);
  EXPECT_EQ(game_get_speed(), 30);
}

TEST_F(RuntimeTest, GameEndRunsGameEndEventsAndStopsTheLoop) {
  recorder_room("rm_rt_end", {0, 0});
  ASSERT_TRUE(h.start("rm_rt_end"));
  event_log().clear();
  request_game_end();
  EXPECT_EQ(h.run(5), 1);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(log_of("game_end"), (Strings{"a:game_end", "b:game_end"}));
  // The frame that took the request was complete.
  EXPECT_EQ(log_of("gui_end").size(), 2u);
  EXPECT_FALSE(frame_run());
}

struct Counter : Instance {
  void create() override { set_var("n", 0); }
  void step() override { set_var("n", var("n").number() + 1); }
  void key_press(int k) override {
    if (k == vk::letter('R')) request_game_restart();
  }
};

TEST_F(RuntimeTest, RestartDestroysEverythingRunsHooksAndStartsTheFirstRoomAgain) {
  int first = recorder_room("rm_rt_restart_first", {0});
  int counter = register_object<Counter>("obj_rt_counter");
  RoomDef second = room_make("rm_rt_restart_second", 640, 360);
  second.instances.push_back({counter, 5, 5, 0, nullptr});
  int second_room = register_room(second);
  ASSERT_TRUE(h.start(second_room));
  int hook_runs = 0;
  int hook = on_game_restart([&] { ++hook_runs; });
  int starts = 0;
  set_game_start_hook([&] { ++starts; });
  Handle grid = grid_create(2, 2);
  room_add_instance(second_room, counter, 1, 1);

  h.run(4);
  auto* c = h.find<Counter>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->var("n"), Value(4));
  int old_id = c->id();
  h.press_key(vk::letter('R'));
  h.run(1);
  remove_game_restart_hook(hook);

  EXPECT_EQ(hook_runs, 1);
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(instance_exists(old_id));
  EXPECT_EQ(h.count<Counter>(), 0);
  EXPECT_FALSE(grid_exists(grid));
  // The first registered room need not be this test's; whatever it is, it is current now.
  EXPECT_EQ(room_current(), 0);
  EXPECT_TRUE(h.running());
  if (first == 0) {
    EXPECT_EQ(instance_number(object_find("obj_rt_recorder")), 1);
  }
  // The instance added to the second room's start content was forgotten.
  room_goto(second_room);
  h.run(1);
  EXPECT_EQ(h.count<Counter>(), 1);
}

}  // namespace
}  // namespace rt_test
