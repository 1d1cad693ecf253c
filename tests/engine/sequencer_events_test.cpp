// Events, their actions and the advance: pauses, no-skip, auto mode, the action pause, read
// marks, labels, completion per action slot and the rebuild checks.
#include "sequencer_story.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "engine/core/columns.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/tables.hpp"
#include "platform/gfx/device.hpp"
#include "platform/runtime/views.hpp"

namespace {

using namespace orvik;
using story::count;
using story::Probe;
using story::StoryA;

class SequencerTest : public story::StoryTest {
 protected:
  // Runs frames until the probe has started (at most `limit`); returns the frames run.
  int frames_until_start(const Probe& p, int limit) {
    int n = 0;
    while (p.starts == 0 && n < limit) n += h.run(1);
    return n;
  }
};

TEST_F(SequencerTest, EventWithoutActionsAdvancesAtTheEndOfItsFirstStep) {
  Probe second;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) {
    }
    if (orvik_event()) count(second, 5);
  };
  StoryA* a = make_a();
  h.run(1);
  EXPECT_EQ(a->s().event_count, 2);
  EXPECT_EQ(a->s().event_current, 1);
  EXPECT_EQ(second.starts, 0);
  h.run(1);
  EXPECT_EQ(second.starts, 1);
}

TEST_F(SequencerTest, AdvanceWaitsForEveryGate) {
  struct Case {
    const char* what;
    double ui_visible, ui_lock, pause;
    int option_count;
    bool advances;
  };
  const Case cases[] = {
      {"shown", 1, 1, 0, 0, true},
      {"hidden and locked", 0, 1, 0, 0, false},
      {"hidden, unlocked", 0, 0, 0, 0, true},
      {"engine paused", 1, 1, 1, 0, false},
      {"option block shown", 1, 1, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe p;
    StoryA::blocks = [&](StoryA& a) {
      a.s().option_count = c.option_count;
      if (orvik_event()) count(p);
      if (orvik_event()) {
      }
    };
    StoryA* a = make_a();
    ov_ui_visible = c.ui_visible;
    ov_ui_lock = c.ui_lock;
    ov_pause = c.pause;
    h.run(3);
    EXPECT_EQ(p.starts, 1);
    EXPECT_EQ(a->s().event_current, c.advances ? 2 : 0);
    platform::instance_destroy(a);
    ov_ui_visible = 1;
    ov_ui_lock = 1;
    ov_pause = 0;
  }
}

TEST_F(SequencerTest, EventPauseCountsUnpausedTimeAndMarksReadFirst) {
  Probe p;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event(2.0)) count(p);
  };
  StoryA* a = make_a();
  h.run(1);
  EXPECT_EQ(p.starts, 0);
  EXPECT_TRUE(platform::map_has(ds_read, platform::Value("obj_story_a_0")));
  {
    SelfScope scope(a);
    EXPECT_EQ(orvik_event_get_read(0), 1);
  }
  h.run(60);
  ov_pause = 1;
  h.run(90);  // the countdown stands still
  EXPECT_EQ(p.starts, 0);
  ov_pause = 0;
  int more = frames_until_start(p, 200);
  // 2 s at 60 frames per second: about 120 unpaused frames, the actions a Step after.
  EXPECT_GE(61 + more, 120);
  EXPECT_LE(61 + more, 123);
}

TEST_F(SequencerTest, NoSkipEventAdvancesWithoutTheAutoDelay) {
  Probe first, second, third;
  StoryA::blocks = [&](StoryA& a) {
    if (orvik_event(0, 1)) {
      count(first);
      EXPECT_EQ(a.s().text_continue, 1);
    }
    if (orvik_event()) {
      if (second.starts == 0) ov_text_auto_current = 0;  // as a text action restarts the delay
      count(second);
    }
    if (orvik_event()) {
      if (third.starts == 0) ov_text_auto_current = 0;
      count(third);
    }
  };
  ov_text_auto = 1;
  ov_text_auto_pause = 1;
  StoryA* a = make_a();
  h.run(1);
  EXPECT_EQ(a->s().event_current, 1);  // no wait after the no-skip event
  h.run(30);
  EXPECT_EQ(a->s().event_current, 1);  // an ordinary event waits out the delay
  h.run(40);
  EXPECT_EQ(a->s().event_current, 2);
}

TEST_F(SequencerTest, NegativePauseIsTimedOnlyInTimedAutoMode) {
  struct Case {
    const char* what;
    double auto_mode, indefinite;
    bool timed;
  };
  const Case cases[] = {
      {"timed auto", 1, 0, true},
      {"indefinite auto", 1, 1, false},
      {"no auto", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe p;
    StoryA::blocks = [&](StoryA&) {
      if (orvik_event(-3.0)) count(p);
    };
    ov_text_auto = c.auto_mode;
    ov_text_auto_pause_indefinite = c.indefinite;
    StoryA* a = make_a();
    int frames = frames_until_start(p, 240);
    if (c.timed) {
      EXPECT_GE(frames, 180);
      EXPECT_LE(frames, 183);
    } else {
      EXPECT_EQ(p.starts, 0);
      {
        SelfScope scope(a);
        sys_action_skip(1);  // a continue
      }
      h.run(2);
      EXPECT_EQ(p.starts, 1);
      EXPECT_EQ(p.skip_starts, 0);  // the same Step cleared the flag with the pause
    }
    platform::instance_destroy(a);
  }
}

TEST_F(SequencerTest, ActionPauseHoldsOnlyTheActionsAfterIt) {
  Probe before, after;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) {
      count(before, 10);
      orvik_event_pause(1);
      count(after);
    }
    if (orvik_event()) {
    }
  };
  StoryA* a = make_a();
  h.run(1);
  EXPECT_EQ(before.starts, 1);
  EXPECT_EQ(after.starts, 0);
  EXPECT_EQ(a->s().action_count, 3);
  int more = frames_until_start(after, 100);
  EXPECT_GE(1 + more, 60);
  EXPECT_LE(1 + more, 63);
  EXPECT_EQ(before.completes, 1);  // it ran on meanwhile
  EXPECT_EQ(a->s().event_current, 1);
}

TEST_F(SequencerTest, AfterTheLastEventNoBlockRunsAndTheLastLabelStands) {
  for (int events : {1, 3}) {
    SCOPED_TRACE(events);
    int runs_after_end = 0;
    StoryA::blocks = [&](StoryA& a) {
      bool finished = a.s().event_count > 0 && a.s().event_current == a.s().event_count;
      for (int i = 0; i < events; ++i) {
        bool ran = i + 1 == events ? orvik_event("last") : orvik_event();
        if (ran && finished) runs_after_end += 1;
      }
    };
    StoryA* a = make_a();
    h.run(events + 3);
    EXPECT_EQ(a->s().event_current, a->s().event_count);
    EXPECT_EQ(runs_after_end, 0);
    SelfScope scope(a);
    EXPECT_EQ(orvik_event_get_label(), "last");
    EXPECT_EQ(orvik_event_get_label(events + 5), "last");
    platform::instance_destroy(a);
  }
}

TEST_F(SequencerTest, LabelsAndQueries) {
  Probe hold;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event("intro")) count(hold, 100);
    if (orvik_event(1.0, "x")) {
    }
    if (orvik_event("x")) {
    }
  };
  StoryA* a = make_a();
  h.run(1);
  SelfScope scope(a);
  EXPECT_EQ(orvik_event_count(), 3);
  EXPECT_EQ(orvik_event_get_index(platform::Value("x")), 1);  // the first carrier
  EXPECT_EQ(orvik_event_get_index(platform::Value("nowhere")), 0);
  EXPECT_EQ(orvik_event_get_index(), 0);
  EXPECT_EQ(orvik_event_get_label(2), "x");
  EXPECT_EQ(orvik_event_get_label(1), "x");
  EXPECT_EQ(orvik_event_get_read(2), 0);
  // Numbers from the story beyond the int range: the current event's label, nothing read.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {1e300, -1e300, nan}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(orvik_event_get_label(v), "intro");
    EXPECT_EQ(orvik_event_get_read(v), 0);
  }
  sys_action_skip(nan);
  EXPECT_EQ(sys_action_skip(), 0);
  sys_action_skip(1e300);
  EXPECT_EQ(sys_action_skip(), 1);
  sys_action_skip(0);
  sys_event_skip(1e300);  // a skip to the end, not a negative index
  EXPECT_EQ(sys_event_skip(), 1);
  sys_event_skip(-1);
  EXPECT_EQ(sys_event_skip(), 0);
  a->s().event_label.reset();  // as after a clear
  EXPECT_EQ(orvik_event_get_label(), "");
  EXPECT_EQ(orvik_event_get_index(platform::Value("x")), 0);
}

// Completion counted per action: a second term changes nothing, a vanished row completes.
TEST_F(SequencerTest, AnActionCompletesExactlyOnce) {
  Probe slow, hold;
  int twice_calls = 0;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) {
      int r = sys_action_init();  // a faulty action that finishes twice, on two Steps
      if (r != action_none && twice_calls < 2) {
        twice_calls += 1;
        sys_action_term();
      }
      count(slow, 10);
    }
    if (orvik_event()) {
      int r = sys_action_init();  // finishes twice in one Step
      if (r == action_start) {
        sys_action_term();
        sys_action_term();
      }
    }
    if (orvik_event()) count(hold, 1000);
  };
  StoryA* a = make_a();
  h.run(3);
  EXPECT_EQ(twice_calls, 2);
  EXPECT_EQ(a->s().event_current, 0);  // the slow action still runs
  EXPECT_EQ(a->s().action_complete, 1);
  while (slow.completes == 0 && h.frame() < 100) h.run(1);
  EXPECT_EQ(a->s().event_current, 1);
  h.run(1);
  EXPECT_EQ(a->s().event_current, 2);  // never stuck on an over-count
}

TEST_F(SequencerTest, AnActionWhoseRowsHaveGoneCountsAsComplete) {
  int step = 0;
  std::vector<int> tracked_rows;
  StoryA::blocks = [&](StoryA& a) {
    if (orvik_event()) {
      // A create that never finishes by itself, following its row.
      int r = sys_action_init();
      if (r == action_start) {
        int row = table_add_row(TableKind::scene, a.s().ds_scene);
        platform::grid_set(a.s().ds_scene, col::name, row, "bg");
        table_add_row(TableKind::scene, a.s().ds_scene);
        sys_action_track_row(a.s().ds_scene, row);
      }
      if (r != action_none) tracked_rows.push_back(sys_action_row(0));
      // Another action deletes row 0 on its third Step, which moves no row it follows.
      r = sys_action_init();
      if (r != action_none && ++step == 3) {
        a.s().ds_scene = sys_grid_delete(a.s().ds_scene, 0);
        sys_action_term();
      }
    }
    if (orvik_event()) {
    }
  };
  StoryA* a = make_a();
  h.run(2);
  EXPECT_EQ(a->s().event_current, 0);
  h.run(1);
  EXPECT_EQ(a->s().event_current, 1);
  ASSERT_EQ(tracked_rows.size(), 3u);
  EXPECT_EQ(tracked_rows[0], 0);
  EXPECT_EQ(tracked_rows[2], 0);  // still there before the deletion in the same Step
}

TEST_F(SequencerTest, TrackedRowsFollowSortsAndDeletionsOfOthers) {
  StoryA* a = make_a();
  h.run(1);
  SelfScope scope(a);
  platform::Handle t = a->s().ds_scene;
  for (double z : {1.0, 2.0, 3.0}) {
    int row = table_add_row(TableKind::scene, t);
    platform::grid_set(t, col::z, row, z);
  }
  a->s().action_id = 0;        // as if the action numbered 0 were running
  sys_action_track_row(t, 0);  // z 1
  sys_action_track_all(t);
  EXPECT_EQ(sys_action_tracked_count(), 4);
  table_sort(TableKind::scene, t);  // z 3, 2, 1
  EXPECT_EQ(sys_action_row(0), 2);
  t = a->s().ds_scene = sys_grid_delete(t, 0);
  EXPECT_EQ(sys_action_row(0), 1);
  EXPECT_EQ(sys_action_row(3), -1);  // the z 3 row went
  EXPECT_TRUE(sys_action_rows_alive());
  EXPECT_EQ(sys_action_row(9), -1);
}

TEST_F(SequencerTest, AMissingTableIsRebuiltOnce) {
  Probe first, second;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) count(first);
    if (orvik_event()) count(second, 1000);
  };
  StoryA* a = make_a();
  h.run(3);
  ASSERT_EQ(a->s().event_current, 1);
  ov_ui_visible = 0;
  platform::grid_destroy(a->s().ds_text);
  h.run(1);  // the check asks for the rebuild
  EXPECT_EQ(ov_ui_visible, 1);
  h.run(1);  // the rebuild runs before the checks ask again
  EXPECT_TRUE(platform::grid_exists(a->s().ds_text));
  EXPECT_EQ(first.skip_starts, 1);
  EXPECT_EQ(a->s().event_current, 1);
  h.run(20);
  EXPECT_EQ(first.skip_starts, 1);
  EXPECT_EQ(second.starts, 2);
}

// A rebuild asked for while a jump runs is refused; the checks must ask again once it ends.
TEST_F(SequencerTest, ARebuildRefusedDuringAJumpIsAskedForAgain) {
  Probe first, second;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) count(first);
    if (orvik_event()) count(second, 1000);
  };
  StoryA* a = make_a();
  h.run(3);
  ASSERT_EQ(a->s().event_current, 1);
  sys_read_skip(1);  // a skip to the first unread event running somewhere
  platform::grid_destroy(a->s().ds_text);
  h.run(3);
  EXPECT_FALSE(platform::grid_exists(a->s().ds_text));
  EXPECT_EQ(first.skip_starts, 0);
  sys_read_skip(0);
  h.run(2);
  EXPECT_TRUE(platform::grid_exists(a->s().ds_text));
  EXPECT_EQ(first.skip_starts, 1);
  EXPECT_EQ(a->s().event_current, 1);
}

// One object clears itself in the middle of its skip to the first unread event; the other
// still rebuilds and jumps.
TEST_F(SequencerTest, AnObjectClearedInItsSkipToUnreadFreesTheOthers) {
  Probe first, second;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) count(first);
    if (orvik_event()) count(second, 1000);
  };
  Probe b0, b1, b2;
  bool cleared = false;
  story::StoryB::blocks = [&](story::StoryB&) {
    if (cleared) return;
    if (orvik_event()) count(b0, 60);
    if (orvik_event()) {
      if (sys_event_skip() == 1 && sys_read_skip() == 1) {
        cleared = true;
        orvik_object_clear(1);
        return;
      }
      count(b1);
    }
    if (orvik_event()) count(b2, 1000);
    if (orvik_event()) {
    }
  };
  StoryA* a = make_a();
  auto* b = platform::instance_create<story::StoryB>(0, 0);
  const int b_id = b->id();  // b itself is freed by the frame loop once destroyed
  while (b->s().event_current < 2 && h.frame() < 500) h.run(1);  // B's events 0 to 2 read
  {
    SelfScope scope(b);
    orvik_goto(0, *b, 0);
  }
  h.run(1);
  ASSERT_EQ(b->s().event_current, 0);
  {
    SelfScope scope(b);
    orvik_goto_unread();
  }
  h.run(2);
  ASSERT_TRUE(cleared);
  EXPECT_FALSE(platform::instance_exists(b_id));
  EXPECT_EQ(ov_event_skip_read, 0);

  ASSERT_EQ(a->s().event_current, 1);
  platform::grid_destroy(a->s().ds_text);
  h.run(2);
  EXPECT_TRUE(platform::grid_exists(a->s().ds_text));
  EXPECT_EQ(first.skip_starts, 1);
  {
    SelfScope scope(a);
    orvik_goto(0);
  }
  EXPECT_EQ(a->s().event_skip_id, 0);  // accepted
}

TEST_F(SequencerTest, AWindowOfAnyShapeShowsTheWholeStageLetterboxed) {
  Probe first, hold;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) count(first);
    if (orvik_event()) count(hold, 1000);
  };
  StoryA* a = make_a();
  h.run(2);
  dp_scale_view = 0;
  dp_width = 1920;
  dp_height = 1080;
  platform::set_views_enabled(true);
  platform::view_set(0, platform::view_make(0, 0, 1920, 1080));
  struct Case {
    int window_w, window_h;
    int port_w, port_h;  // the largest 16:9 rectangle the window holds, at most the stage's size
  };
  const Case cases[] = {
      {800, 600, 800, 450},   {1280, 720, 1280, 720},  {720, 1280, 720, 405},
      {2560, 1080, 1920, 1080}, {1000, 1000, 1000, 563}, {3840, 2160, 1920, 1080},
      {1920, 1080, 1920, 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
    platform::gfx::window_set_size(c.window_w, c.window_h);
    h.run(2);
    const platform::View v = platform::view_get(0);
    EXPECT_EQ(dp_width, 1920);
    EXPECT_EQ(dp_height, 1080);
    EXPECT_EQ(v.w, 1920);  // the camera shows the whole stage
    EXPECT_EQ(v.h, 1080);
    EXPECT_EQ(v.port_w, c.port_w);
    EXPECT_EQ(v.port_h, c.port_h);
    EXPECT_EQ(platform::app_surface_width(), c.port_w);
    EXPECT_EQ(platform::app_surface_height(), c.port_h);
    // What is drawn on the GUI is laid out on the stage's pixels.
    EXPECT_EQ(platform::display_get_gui_width(), 1920);
    EXPECT_EQ(platform::display_get_gui_height(), 1080);
    // In the window: as large as it fits, centred, the bars on the long sides.
    const platform::ScreenRect r = platform::app_surface_window_rect();
    const double scale = std::min(c.window_w / 1920.0, c.window_h / 1080.0);
    EXPECT_NEAR(r.width, 1920 * scale, 1);
    EXPECT_NEAR(r.height, 1080 * scale, 1);
    EXPECT_NEAR(r.x, (c.window_w - r.width) / 2, 1);
    EXPECT_NEAR(r.y, (c.window_h - r.height) / 2, 1);
    // The stage's corners land on the rectangle's: a click is read where it is seen.
    double rx, ry;
    platform::window_to_room(r.x + r.width, r.y + r.height, rx, ry);
    EXPECT_NEAR(rx, 1920, 3);
    EXPECT_NEAR(ry, 1080, 3);
  }
  // The stage is the same in every window: nothing is rebuilt, the line stays.
  EXPECT_EQ(first.skip_starts, 0);
  EXPECT_EQ(a->s().event_current, 1);
}

TEST_F(SequencerTest, AChangeOfTheWindowModeRebuildsTheScene) {
  Probe first, hold;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) count(first);
    if (orvik_event()) count(hold, 1000);
  };
  make_a();
  h.run(3);
  dp_scale_view = 0;
  dp_width = 1920;
  dp_height = 1080;
  platform::set_views_enabled(true);
  platform::view_set(0, platform::view_make(0, 0, 1920, 1080));
  platform::gfx::window_set_size(1000, 1000);
  h.run(2);
  const platform::View before = platform::view_get(0);
  ASSERT_EQ(before.port_w, 1000);

  platform::gfx::window_set_fullscreen(true);
  h.run(2);
  EXPECT_EQ(dp_fullscreen, 1);
  EXPECT_EQ(first.skip_starts, 1);
  // Full screen is the display's size, and the stage fills it as it fills any window.
  EXPECT_EQ(platform::gfx::window_width(), platform::gfx::display_width());
  EXPECT_EQ(platform::view_get(0).w, 1920);
  EXPECT_EQ(platform::view_get(0).h, 1080);
  EXPECT_EQ(platform::app_surface_width(), std::min(1920, platform::gfx::display_width()));
  h.run(2);
  EXPECT_EQ(first.skip_starts, 1);  // seen once

  // A size asked for in full screen is the size to go back to.
  platform::gfx::window_set_size(1000, 1000);
  EXPECT_EQ(platform::gfx::window_width(), platform::gfx::display_width());
  platform::gfx::window_set_fullscreen(false);
  h.run(2);
  EXPECT_EQ(first.skip_starts, 2);
  // Twice toggled is where it was.
  EXPECT_EQ(platform::gfx::window_width(), 1000);
  EXPECT_EQ(platform::gfx::window_height(), 1000);
  const platform::View after = platform::view_get(0);
  EXPECT_EQ(after.w, before.w);
  EXPECT_EQ(after.h, before.h);
  EXPECT_EQ(after.port_w, before.port_w);
  EXPECT_EQ(after.port_h, before.port_h);
  EXPECT_EQ(platform::app_surface_width(), 1000);
  EXPECT_EQ(platform::app_surface_height(), 563);
}

}  // namespace

namespace {

TEST_F(SequencerTest, AClearAndInitialiseStartsTheStoryWithoutTheOldEventsSlots) {
  std::array<Probe, 2> first;
  std::array<Probe, 3> second;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) {
      count(first[0]);
      count(first[1], 60);
    }
    if (orvik_event()) {
      count(second[0]);
      count(second[1]);
      count(second[2], 1000);
    }
  };
  StoryA* a = make_a();
  while (a->s().event_current < 1 && h.frame() < 200) h.run(1);
  h.run(1);
  ASSERT_EQ(second[2].starts, 1);
  {
    // The story starts over in the same object (its own code may do so at any time).
    SelfScope scope(a);
    orvik_object_clear(0);
    orvik_object_init();
  }
  h.run(5);
  // Event 1's finished slots 0 and 1 must not count for event 0's actions: the second one
  // still runs.
  EXPECT_EQ(first[1].starts, 2);
  EXPECT_EQ(a->s().event_current, 0);
}

}  // namespace
