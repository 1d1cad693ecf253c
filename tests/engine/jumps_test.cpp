// Jumps: forward and backward, performed and not, skip to the first unread event, labels,
// requests before the first Step ends, other object types, room changes through the proxy.
#include "sequencer_story.hpp"

#include <array>
#include <limits>

#include "engine/core/columns.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/tables.hpp"
#include "platform/audio/audio.hpp"

namespace {

using namespace orvik;
using story::count;
using story::Probe;
using story::StoryA;
using story::StoryB;

constexpr int events = 7;

// A story of seven events. Event 0 puts a scene row on stage; events 0 to 1 finish at
// once, every later one holds for a second. Each event queues a backlog record.
class JumpTest : public story::StoryTest {
 protected:
  void SetUp() override {
    story::StoryTest::SetUp();
    StoryA::blocks = [this](StoryA& a) {
      for (int i = 0; i < events; ++i) {
        if (!orvik_event("e" + std::to_string(i))) continue;
        if (sys_action_init() == action_start) {  // puts its line in the backlog, event 0 and 3 a scene
          if (i == 0 || i == 3) {
            int row = table_add_row(TableKind::scene, a.s().ds_scene);
            platform::grid_set(a.s().ds_scene, col::name, row, i);
          }
          if (sys_event_skip() == 0) orvik_log_add(-1, "line " + std::to_string(i));
          sys_action_term();
        }
        count(p[i], i < 2 ? 0 : 60);
      }
    };
  }

  StoryA* start_at(int event) {
    StoryA* a = make_a();
    while (a->s().event_current < event && h.frame() < 1000) h.run(1);
    h.run(1);  // the event's actions are running
    return a;
  }

  void jump(StoryA* a, const platform::Value& target) {
    SelfScope scope(a);
    orvik_goto(target);
  }
  void jump(StoryA* a, const platform::Value& target, double perform) {
    SelfScope scope(a);
    orvik_goto(target, *a, perform);
  }

  bool read(int event) {
    return platform::map_has(ds_read, platform::Value("obj_story_a_" + std::to_string(event)));
  }
  int scene_rows(StoryA* a) { return platform::grid_height(a->s().ds_scene); }

  std::array<Probe, events> p;
};

TEST_F(JumpTest, ForwardPerformedRunsThePassedEventsInSkipModeWithinOneStep) {
  orvik_log_init(50);
  StoryA* a = start_at(2);
  ASSERT_EQ(p[2].starts, 1);
  jump(a, 5);
  EXPECT_FALSE(platform::draw_events_enabled());
  h.run(1);
  EXPECT_TRUE(platform::draw_events_enabled());
  EXPECT_EQ(a->s().event_current, 5);
  EXPECT_EQ(p[2].completes, 1);  // hurried by the skip flag
  EXPECT_EQ(p[3].skip_starts, 1);
  EXPECT_EQ(p[4].skip_starts, 1);
  EXPECT_EQ(p[5].starts, 1);
  EXPECT_EQ(p[5].skip_starts, 0);
  EXPECT_FALSE(read(3));
  EXPECT_FALSE(read(4));
  EXPECT_TRUE(read(5));
  EXPECT_EQ(scene_rows(a), 2);  // event 3's row
  // Events 0 and 1 were committed as the story advanced; event 2's record went in with
  // the jump request; event 5's record waits for its own advance.
  EXPECT_EQ(orvik_log_count(), 3);
  EXPECT_EQ(sys_queue_empty("log"), 0);
}

TEST_F(JumpTest, ForwardNotPerformedLeavesThePassedEventsAlone) {
  StoryA* a = start_at(2);
  jump(a, 5, 0);
  h.run(1);
  EXPECT_EQ(a->s().event_current, 5);
  EXPECT_EQ(p[2].completes, 1);  // the current event's running actions finish at once
  EXPECT_EQ(p[3].starts, 0);
  EXPECT_EQ(p[4].starts, 0);
  EXPECT_EQ(p[5].starts, 1);
  EXPECT_EQ(scene_rows(a), 1);
  EXPECT_EQ(a->s().event_skip_perform, 1);
}

TEST_F(JumpTest, BackwardPerformedClearsAndReplays) {
  StoryA* a = start_at(5);
  ASSERT_EQ(scene_rows(a), 2);
  platform::Handle old_scenes = a->s().ds_scene;
  jump(a, 2);
  h.run(1);
  EXPECT_FALSE(platform::grid_exists(old_scenes));
  EXPECT_EQ(a->s().event_current, 2);
  EXPECT_EQ(scene_rows(a), 1);  // rebuilt by event 0 alone
  EXPECT_EQ(p[0].skip_starts, 1);
  EXPECT_EQ(p[1].skip_starts, 1);
  EXPECT_EQ(p[2].starts, 2);
  EXPECT_EQ(p[2].skip_starts, 0);
  EXPECT_EQ(a->s().event_count, events);
  EXPECT_EQ(a->s().event_skip_src, -1);
  SelfScope scope(a);
  EXPECT_EQ(orvik_event_get_label(3), "e3");  // the labels survive the clear
}

TEST_F(JumpTest, BackwardNotPerformedRestartsTheTargetOnTheCurrentScene) {
  StoryA* a = start_at(5);
  platform::Handle scenes = a->s().ds_scene;
  jump(a, 2, 0);
  h.run(1);
  EXPECT_EQ(a->s().ds_scene, scenes);
  EXPECT_EQ(scene_rows(a), 2);
  EXPECT_EQ(a->s().event_current, 2);
  EXPECT_EQ(p[2].starts, 2);
  EXPECT_EQ(p[0].skip_starts, 0);
  EXPECT_EQ(p[1].skip_starts, 0);
}

TEST_F(JumpTest, TargetsAtOrPastTheEndFinishTheLastEvent) {
  for (double target : {7.0, 40.0}) {
    SCOPED_TRACE(target);
    p = {};
    StoryA* a = start_at(2);
    jump(a, target);
    h.run(1);
    EXPECT_EQ(p[6].skip_starts, 1);
    EXPECT_EQ(p[6].completes, 1);
    EXPECT_EQ(a->s().event_current, events);  // finished, the gates being open
    EXPECT_FALSE(read(6));
    platform::instance_destroy(a);
  }
}

TEST_F(JumpTest, ANegativeTargetGoesToTheFirstEventAndMinusOneIsNoRequest) {
  StoryA* a = start_at(3);
  jump(a, -1);
  EXPECT_TRUE(platform::draw_events_enabled());
  h.run(1);
  EXPECT_EQ(a->s().event_current, 3);
  jump(a, -7);
  h.run(1);
  EXPECT_EQ(p[0].starts, 2);  // event 0 again, normally, and on to event 1
  EXPECT_EQ(p[0].skip_starts, 0);
  EXPECT_EQ(a->s().event_current, 1);
}

TEST_F(JumpTest, SkipToUnreadStopsAtTheFirstUnreadEvent) {
  StoryA* a = start_at(4);  // events 0 to 4 read
  jump(a, 2, 0);
  h.run(1);
  ASSERT_EQ(a->s().event_current, 2);
  {
    SelfScope scope(a);
    orvik_goto_unread();
  }
  EXPECT_TRUE(platform::draw_events_enabled());  // a skip does not switch drawing off
  h.run(1);
  EXPECT_EQ(a->s().event_current, 5);
  EXPECT_EQ(p[5].starts, 1);
  EXPECT_EQ(p[5].skip_starts, 0);
  EXPECT_EQ(p[3].skip_starts, 1);
  EXPECT_TRUE(read(5));
  EXPECT_EQ(ov_event_skip_read, 0);
}

TEST_F(JumpTest, SkipToUnreadWithEverythingReadFinishesTheStory) {
  StoryA* a = start_at(6);
  h.run(70);
  ASSERT_EQ(a->s().event_current, events);
  jump(a, 2, 0);
  h.run(2);
  {
    SelfScope scope(a);
    orvik_goto_unread();
  }
  h.run(1);
  EXPECT_EQ(a->s().event_current, events);
  EXPECT_EQ(ov_event_skip_read, 0);
  jump(a, 4);  // accepted afterwards
  EXPECT_EQ(a->s().event_skip_id, 4);
}

// What an option block does when it meets a running skip to the first unread event.
void option_block_stop(ScriptState& s) {
  int r = sys_action_init();
  if (r == action_start && sys_read_skip() == 1 && s.event_skip_src < s.event_current) {
    sys_action_skip(0);
    sys_event_skip(-1);
    sys_read_skip(0);
    s.action_skip_active = 0;
    s.event_current = s.event_id;
    s.text_continue = 0;
    sys_queue_destroy("log");
  }
  if (r == action_start) sys_action_term();
}

TEST_F(JumpTest, SkipStoppedByAnOptionBlockPutsThePauseBack) {
  Probe before, after;
  StoryA::blocks = [&](StoryA& a) {
    if (orvik_event()) count(before, 30);
    if (orvik_event()) {
    }
    if (orvik_event()) option_block_stop(a.s());
    if (orvik_event()) count(after, 1000);
  };
  StoryA* a = make_a();
  while (a->s().event_current < 3 && h.frame() < 100) h.run(1);  // every event read
  jump(a, 0, 0);
  h.run(1);
  ASSERT_EQ(a->s().event_current, 0);
  int after_starts = after.starts;
  ov_pause = 1;
  {
    SelfScope scope(a);
    orvik_goto_unread();
  }
  h.run(1);
  EXPECT_EQ(a->s().event_current, 2);
  EXPECT_EQ(a->s().event_skip, -1);
  EXPECT_EQ(ov_pause, 1);
  EXPECT_EQ(ov_event_skip_pause, 0);
  EXPECT_EQ(after.starts, after_starts);
}

TEST_F(JumpTest, LabelsJumpToTheirFirstCarrier) {
  Probe first_x, second_x, hold;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) count(hold, 1000);
    if (orvik_event("x")) count(first_x, 1000);
    if (orvik_event("x")) count(second_x, 1000);
  };
  StoryA* a = make_a();
  h.run(2);
  jump(a, "x");
  h.run(1);
  EXPECT_EQ(a->s().event_current, 1);
  EXPECT_EQ(first_x.starts, 1);
  EXPECT_EQ(second_x.starts, 0);

  jump(a, "nowhere", 0);
  EXPECT_FALSE(platform::draw_events_enabled());
  h.run(1);  // dropped: drawing on, performing back on
  EXPECT_TRUE(platform::draw_events_enabled());
  EXPECT_EQ(a->s().event_skip_perform, 1);
  EXPECT_EQ(a->s().event_current, 1);
}

TEST_F(JumpTest, ARequestOfTheCreateEventRunsAtTheSecondStep) {
  StoryA::created = [](StoryA&) { orvik_goto(4); };
  StoryA* a = make_a();
  h.run(1);  // event 0 runs normally and the event count is learned
  EXPECT_EQ(p[0].starts, 1);
  EXPECT_EQ(p[0].skip_starts, 0);
  EXPECT_EQ(a->s().event_current, 1);
  EXPECT_FALSE(platform::draw_events_enabled());
  h.run(1);
  EXPECT_EQ(a->s().event_current, 4);
  EXPECT_EQ(p[3].skip_starts, 1);
  EXPECT_TRUE(platform::draw_events_enabled());
}

TEST_F(JumpTest, ASecondRequestReplacesTheFirst) {
  StoryA* a = start_at(1);
  {
    SelfScope scope(a);
    orvik_goto(2);
    orvik_goto(3);
  }
  h.run(1);
  EXPECT_EQ(a->s().event_current, 3);
  EXPECT_EQ(p[2].skip_starts, 1);
}

TEST_F(JumpTest, CodeBeforeTheStartOfTheStepJumpsInTheSameStep) {
  bool chosen = false;
  StoryA::before = [&](StoryA&) {
    if (chosen) orvik_goto("e5", platform::instance_find(story::obj_story_a, 0)->id(), 0);
    chosen = false;
  };
  StoryA* a = start_at(2);
  chosen = true;
  h.run(1);
  EXPECT_EQ(a->s().event_current, 5);
  EXPECT_EQ(p[3].starts, 0);
  EXPECT_EQ(p[4].starts, 0);
  EXPECT_EQ(p[5].starts, 1);
}

TEST_F(JumpTest, PausedEngineIsKeptThroughTheJump) {
  StoryA* a = start_at(2);
  ov_pause = 1;
  jump(a, 5);
  h.run(1);
  EXPECT_EQ(a->s().event_current, 5);
  EXPECT_EQ(ov_pause, 1);
  EXPECT_EQ(p[3].skip_starts, 1);
}

TEST_F(JumpTest, DrawingComesBackWhenAPendingRequestIsDropped) {
  struct Case {
    const char* what;
    bool destroy;
  };
  for (Case c : {Case{"cleared", false}, Case{"destroyed", true}}) {
    SCOPED_TRACE(c.what);
    StoryA* a = start_at(2);
    jump(a, 5);
    ASSERT_FALSE(platform::draw_events_enabled());
    {
      SelfScope scope(a);
      if (c.destroy) {
        platform::instance_destroy(a);
        h.run(1);  // released at the next safe point
      } else {
        orvik_object_clear(0);
        h.run(1);
      }
    }
    EXPECT_TRUE(platform::draw_events_enabled());
    EXPECT_EQ(draw_hold_count(), 0);
    if (!c.destroy) platform::instance_destroy(a);
  }
}

struct Plain : platform::Instance {};
const int obj_plain = platform::register_object<Plain>("obj_story_plain");

TEST_F(JumpTest, OnlyAScriptObjectSwitchesDrawingOff) {
  platform::Instance* plain = platform::instance_create(0, 0, 0, obj_plain);
  SelfScope scope(plain);
  orvik_goto(3);
  EXPECT_TRUE(platform::draw_events_enabled());
}

TEST_F(JumpTest, JumpInAnotherObjectType) {
  Probe b0, b1, b2;
  StoryB::blocks = [&](StoryB&) {
    if (orvik_event()) count(b0, 1000);
    if (orvik_event()) count(b1);
    if (orvik_event()) count(b2, 1000);
  };
  StoryA* a = start_at(2);
  a->x = 12;
  a->y = 34;
  int id = a->id();
  {
    SelfScope scope(a);
    orvik_goto(2, story::obj_story_b);
  }
  EXPECT_FALSE(platform::instance_exists(id));
  StoryB* b = h.find<StoryB>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x, 12);
  EXPECT_EQ(b->y, 34);
  h.run(1);
  EXPECT_EQ(b0.starts, 1);  // event 0 once, normally
  EXPECT_EQ(b0.skip_starts, 0);
  h.run(1);
  EXPECT_EQ(b->s().event_current, 2);
  EXPECT_EQ(b2.starts, 1);
  EXPECT_EQ(b1.skip_starts, 1);

  // A type that does not exist changes nothing.
  SelfScope scope(b);
  orvik_goto(0, 987654);
  EXPECT_TRUE(platform::instance_exists(b->id()));
  EXPECT_EQ(b->s().event_skip_id, -1);
}

// The new room is not drawn until its object stands at the event: neither the room left nor
// an empty stage of the room entered shows in between.
TEST_F(JumpTest, RoomJumpThroughTheProxy) {
  Probe b0, b1, b2;
  std::vector<int> drawn_at;
  StoryB::drawn = [&](StoryB& b) { drawn_at.push_back(b.s().event_current); };
  StoryB::blocks = [&](StoryB&) {
    if (orvik_event()) count(b0);
    if (orvik_event()) count(b1);
    if (orvik_event("EASING")) count(b2, 1000);
  };
  StoryA* a = start_at(2);
  int id = a->id();
  {
    SelfScope scope(a);
    orvik_room_goto(story::room_with_b(), "EASING", story::obj_story_b);
  }
  EXPECT_FALSE(platform::instance_exists(id));
  EXPECT_EQ(ov_room_object, story::obj_story_b);
  h.run(1);  // the room changes; once its instances are there, the proxy asks for the jump
  StoryB* b = h.find<StoryB>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(platform::room_current(), story::room_with_b());
  EXPECT_EQ(ov_room_object, -1);
  EXPECT_EQ(ov_room_event, platform::Value(-1));
  EXPECT_EQ(ov_room_event_perform, 1);
  EXPECT_EQ(platform::instance_number(obj_orvik_room_goto_proxy()), 0);
  h.run(1);  // the object's first Step: event 0 normally
  EXPECT_EQ(b0.starts, 1);
  EXPECT_EQ(b0.skip_starts, 0);
  EXPECT_TRUE(drawn_at.empty());
  h.run(1);
  EXPECT_EQ(b->s().event_current, 2);
  EXPECT_EQ(b1.skip_starts, 1);
  EXPECT_EQ(b2.starts, 1);
  h.run(1);
  ASSERT_FALSE(drawn_at.empty());
  for (int e : drawn_at) EXPECT_EQ(e, 2);
}

TEST_F(JumpTest, RoomJumpWithARoomAloneOnlyChangesTheRoom) {
  StoryA* a = start_at(2);
  int id = a->id();
  ov_room_event = platform::Value("kept");
  {
    SelfScope scope(a);
    orvik_room_goto(story::room_with_b());
  }
  EXPECT_FALSE(platform::instance_exists(id));
  h.run(2);
  EXPECT_EQ(platform::room_current(), story::room_with_b());
  EXPECT_EQ(ov_room_event, platform::Value("kept"));
  EXPECT_EQ(platform::instance_number(obj_orvik_room_goto_proxy()), 0);
}

TEST_F(JumpTest, RoomJumpWithoutTheObjectInTheRoomDropsTheJump) {
  StoryA* a = start_at(2);
  {
    SelfScope scope(a);
    orvik_room_goto(story::room_plain(), 3, story::obj_story_b);
  }
  h.run(2);
  EXPECT_EQ(ov_room_object, -1);
  EXPECT_EQ(ov_room_event, platform::Value(-1));
  EXPECT_EQ(h.count<StoryB>(), 0);
}

TEST_F(JumpTest, InstanceChangeWithoutEventsLeavesItCleared) {
  StoryA* a = start_at(2);
  int id = a->id();
  {
    SelfScope scope(a);
    orvik_instance_change(story::obj_story_b, 0);
  }
  platform::Instance* b = platform::instance_get(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->object_index(), story::obj_story_b);
  ScriptState* s = script_state(*b);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->event_current, -1);
  EXPECT_EQ(s->ds_scene, -1);
}

}  // namespace

namespace {

using namespace orvik;
using story::count;
using story::Probe;
using story::StoryA;

TEST_F(JumpTest, SkipToUnreadNeverTakesTheReaderBack) {
  struct Case {
    const char* what;
    int from;        // read on to this event
    int jump_to;     // then jump there without performing (-1: no jump)
    int arrives_at;  // where the skip leaves the reader
  };
  const Case cases[] = {
      // A replay from event 0 would stop nowhere earlier here, but rebuild the stage.
      {"at the last event of a fully read story", 6, -1, 6},
      // Events 3 and 4 were jumped over unread; the next unread event ahead is 6.
      {"with unread events behind the current one", 2, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p = {};
    if (platform::map_exists(ds_read)) platform::map_clear(ds_read);
    StoryA* a = start_at(c.from);
    if (c.jump_to >= 0) {
      jump(a, c.jump_to, 0);
      h.run(1);
      ASSERT_EQ(a->s().event_current, c.jump_to);
    }
    platform::Handle scenes = a->s().ds_scene;
    {
      SelfScope scope(a);
      orvik_goto_unread();
    }
    h.run(1);
    EXPECT_GE(a->s().event_current, c.arrives_at);
    EXPECT_EQ(p[0].skip_starts, 0);      // no replay
    EXPECT_EQ(a->s().ds_scene, scenes);  // the stage stands
    EXPECT_EQ(ov_event_skip_read, 0);
    platform::instance_destroy(a);
    h.run(1);
  }
}

TEST_F(JumpTest, EachEventsFirstStepClearsAWaitMarkLeftBehind) {
  struct Case {
    const char* what;
    void (*request)(StoryA*);
  };
  const Case cases[] = {
      {"a performed forward jump",
       [](StoryA* a) {
         SelfScope scope(a);
         orvik_goto(5);
       }},
      {"a forward jump that does not perform",
       [](StoryA* a) {
         SelfScope scope(a);
         orvik_goto(5, *a, 0);
       }},
      {"a skip to the first unread event",
       [](StoryA* a) {
         SelfScope scope(a);
         orvik_goto_unread();
       }},
      {"the event advancing once its action is done", [](StoryA*) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (platform::map_exists(ds_read)) platform::map_clear(ds_read);
    StoryA* a = start_at(2);
    a->s().text_pause = 1;  // a text of event 2 stopped at a trailing wait
    const int before = a->s().event_current;
    c.request(a);
    for (int i = 0; i < 100 && a->s().event_current == before; ++i) h.run(1);
    h.run(1);  // the first Step of an event that became current at the end of the last one
    EXPECT_GT(a->s().event_current, before);
    EXPECT_EQ(a->s().text_pause, 0);
    platform::instance_destroy(a);
    h.run(1);
  }
}

// Event 0 and event 1 each wait half a second before their action starts.
class EventSetUpTest : public story::StoryTest {
 protected:
  void SetUp() override {
    story::StoryTest::SetUp();
    StoryA::blocks = [this](StoryA&) {
      if (orvik_event(pause0)) count(p[0], 1000);
      if (orvik_event(0.5)) count(p[1], 1000);
    };
  }
  double pause0 = 0.5;
  std::array<Probe, 2> p;
};

TEST_F(EventSetUpTest, AJumpToTheCurrentEventThatDoesNotPerformRunsItsSetUpAgain) {
  for (int event : {0, 1}) {
    SCOPED_TRACE(event);
    p = {};
    StoryA* a = make_a();
    if (event == 1) {
      h.run(40);
      SelfScope scope(a);
      orvik_goto(1, *a, 0);
    }
    h.run(40);
    ASSERT_EQ(a->s().event_current, event);
    ASSERT_EQ(p[event].starts, 1);
    {
      SelfScope scope(a);
      orvik_goto(event, *a, 0);
    }
    h.run(1);
    EXPECT_GT(a->s().event_pause, 0.4);  // the event's pause again
    EXPECT_EQ(p[event].starts, 1);
    h.run(31);
    EXPECT_EQ(p[event].starts, 2);
    platform::instance_destroy(a);
    h.run(1);
  }
}

TEST_F(EventSetUpTest, ANaNEventPauseHoldsNothing) {
  pause0 = std::numeric_limits<double>::quiet_NaN();
  make_a();
  h.run(2);
  EXPECT_EQ(p[0].starts, 1);
}

}  // namespace
