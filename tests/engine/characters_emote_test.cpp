// Emotes on the `none` device: one-shot and looping emotes, destroy with and without
// waiting for the cycle, fast-forward, depth order and the perspective shift of their plane.
#include <vector>

#include "engine/characters/characters.hpp"
#include "engine/characters/emote.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/tables.hpp"
#include "engine/stage/perspective.hpp"
#include "platform/gfx/sprites.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
using platform::Handle;
using platform::Value;

// Fixture with one animated and one still sprite. The draw flags the end of an emote's cycle and
// the step of the next frame removes its row, so the tests first run until the flag and then one
// frame more.
class Emotes : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    sweat = platform::gfx::sprite_find("spr_emote_sweat");  // 8 frames at 12 per second
    ASSERT_GE(sweat, 0);
    still = solid_sprite(10, 10, 0xFFFFFF);  // does not animate
  }
  Handle emotes() { return state().ds_emote; }
  int row_of(const Value& id) { return platform::grid_find_in_column(emotes(), col::name, id); }
  double at(const Value& id, int column) { return cell(emotes(), column, row_of(id)); }
  int event() { return state().event_current; }
  // Runs frames until the emote's cycle is flagged; the number of frames, or -1.
  int run_until_cycle(const Value& id, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      run(1);
      if (row_of(id) < 0) return -1;
      if (at(id, col::emote::cycle_done) == 1) return n;
    }
    return -1;
  }
  int sweat = -1, still = -1;
};

TEST_F(Emotes, AOneShotPlaysOneCycleAndGoesInTheNextStep) {
  std::vector<double> shown;
  obj().story = [&] {
    if (orvik_event()) orvik_emote_create("e", sweat, 100, 200, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  ASSERT_EQ(rows(emotes()), 1);
  EXPECT_EQ(at("e", col::width), 200);
  EXPECT_EQ(at("e", col::xorig), 100);
  EXPECT_EQ(at("e", col::frame_count), 8);
  EXPECT_EQ(at("e", col::drawn_x), 100 - 100);  // drawn by the first frame's draw
  // The 1 is the frame already run above. If the emote vanished early, the -1 would make this 0
  // and fail the check.
  int frames = 1 + run_until_cycle("e");
  // Eight frames at 0.2 per game step: the wrap comes at the 40th draw.
  EXPECT_NEAR(frames, 40, 1);
  // The wrap keeps only the remainder, which is less than one step of 0.2. The event is still open
  // here, as a one-shot holds it until its row is gone.
  EXPECT_LT(at("e", col::frame), 0.2);
  EXPECT_EQ(event(), 0);
  run(1);
  EXPECT_EQ(rows(emotes()), 0);
  EXPECT_EQ(event(), 1);
}

TEST_F(Emotes, ALoopingEmoteLetsItsEventGoAndLeavesOnADestroy) {
  // The destroy starts after a pause: at about frame 62, in the emote's second cycle (its
  // first wrap is at draw 40, the second at draw 80), or at about frame 8, in its first.
  struct Case {
    double wait, pause;
    int gone_near;
  };
  // With wait_cycle the emote plays on to the wrap at draw 80 and goes in frame 81. Without it the
  // emote goes as soon as the destroy starts, about frame 62, but not before its first cycle is
  // over: a destroy at frame 8 still waits for the wrap at 40 and ends at 41.
  const Case cases[] = {
      {wait_cycle, 1, 81},
      {0, 1, 62},
      {0, 0.1, 41},
  };
  for (const Case& c : cases) {
    restart_object();
    obj().story = [&] {
      if (orvik_event()) orvik_emote_create(0, sweat, 100, 200, 0, 1);
      if (orvik_event()) {
        orvik_event_pause(c.pause);
        orvik_emote_destroy(0, c.wait);
      }
      if (orvik_event()) stage_test::hold();
    };
    SCOPED_TRACE(testing::Message() << "wait " << c.wait << " pause " << c.pause);
    run(1);
    EXPECT_EQ(event(), 1);
    int frame = 1;
    // The bound ends the loop if the emote never leaves, and the check on the frame then fails.
    while (rows(emotes()) > 0 && frame < 200) {
      run(1);
      ++frame;
    }
    EXPECT_NEAR(frame, c.gone_near, 2);
    EXPECT_EQ(event(), 2);
  }
}

TEST_F(Emotes, AFastForwardEndsOneShotsAndDestroysInTheirFirstStep) {
  obj().story = [&] {
    if (orvik_event()) orvik_emote_create("keep", sweat, 0, 0, 0, 1);
    if (orvik_event()) {
      // The skip comes before the two actions it is to shorten. Without it the one-shot would take
      // 40 frames and the destroy would wait for the cycle of "keep"; with it both are done in the
      // second frame.
      sys_action_skip(1);
      orvik_emote_create("once", sweat, 0, 0, 0);
      orvik_emote_destroy("keep", wait_cycle);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(rows(emotes()), 0);
}

TEST_F(Emotes, DestroyWithoutTargetsCompletesAtOnce) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_emote_destroy(all, wait_cycle);
      orvik_emote_destroy("nobody", 0);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(event(), 1);
}

TEST_F(Emotes, DestroyAllCompletesWhenTheLastOfItsEmotesHasGone) {
  obj().story = [&] {
    if (orvik_event()) orvik_emote_create("a", sweat, 0, 0, 0, 1);
    if (orvik_event()) {
      // 0.3 seconds are 18 frames, which puts the cycle of "b" well behind that of "a". Each emote
      // waits for its own wrap, and the destroy keeps the event open until the later one has gone.
      orvik_event_pause(0.3);
      orvik_emote_create("b", sweat, 0, 0, 5, 1);
      orvik_emote_destroy(all, wait_cycle);
    }
    if (orvik_event()) stage_test::hold();
  };
  // "a" ends its cycle about 20 frames before "b" does.
  ASSERT_GT(run_until_cycle("a"), 0);
  // The flag is set in the draw, so the row needs one more step to go. "b" isn't touched by that.
  run(1);
  EXPECT_EQ(rows(emotes()), 1);
  EXPECT_EQ(row_of("a"), -1);
  EXPECT_EQ(event(), 1);
  ASSERT_GT(run_until_cycle("b"), 0);
  run(1);
  EXPECT_EQ(rows(emotes()), 0);
  EXPECT_EQ(event(), 2);
}

// A sprite that doesn't animate never wraps, so time stands in for the cycle: 60 frames, then
// removal in the next step as with any one-shot.
TEST_F(Emotes, AStillEmoteCountsOneSecondAsItsCycle) {
  obj().story = [&] {
    if (orvik_event()) orvik_emote_create("e", still, 0, 0, 0);
    if (orvik_event()) stage_test::hold();
  };
  int n = run_until_cycle("e");
  EXPECT_NEAR(n, 60, 1);
  run(1);
  EXPECT_EQ(event(), 1);
}

TEST_F(Emotes, ExtWritesItsLookAndDepthOrdersTheTable) {
  obj().story = [&] {
    if (orvik_event()) {
      // Created first but with depth -10, so the later "back" with depth 10 has to be put in
      // before it. The origin is half the width of 10 and the full height of 10.
      orvik_emote_create_ext("front", still, orig_center, orig_end, 0, 0, -10, 2, 3, 45, 255, 255, 255, 255,
                             0.5, 1);
      orvik_emote_create("back", still, 0, 0, 10, 1);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(row_of("back"), 0);
  EXPECT_EQ(row_of("front"), 1);
  EXPECT_EQ(at("front", col::xorig), 5);
  EXPECT_EQ(at("front", col::yorig), 10);
  EXPECT_EQ(at("front", col::rot), 45);
  EXPECT_EQ(at("front", col::alpha), 0.5);
  // The drawn values are there after one frame because the draw follows the create in that frame.
  EXPECT_EQ(at("front", col::drawn_xscale), 2);
  EXPECT_EQ(at("front", col::drawn_rot), 45);
}

TEST_F(Emotes, TheDepthScalesThePerspectiveShift) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_emote_create("near", still, 500, 300, -10, 1);
      orvik_emote_create("far", still, 500, 300, 10, 1);
      orvik_emote_create("fixed", still, 500, 300, 100, 1);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // Both render levels must give the same places. The second pass also shows that a direct modify
  // sets the offset instead of adding to it, or the shift would double.
  for (int level : {0, 2}) {
    ov_renderlevel = level;
    {
      SelfScope scope(&obj());
      orvik_perspective_modify_direct(0, 0, 100, 0, 1, 0, 1);
    }
    run(1);
    SCOPED_TRACE(testing::Message() << "render level " << level);
    // Strength 1 gives the emote plane 0.75; the shift is 0.75 x (1 - z / 100) x the offset.
    EXPECT_NEAR(at("near", col::drawn_x), 500 - 0.75 * 1.1 * 100, 1e-9);
    EXPECT_NEAR(at("far", col::drawn_x), 500 - 0.75 * 0.9 * 100, 1e-9);
    EXPECT_NEAR(at("fixed", col::drawn_x), 500, 1e-9);
    EXPECT_EQ(at("near", col::drawn_y), 300);
  }
}

TEST_F(Emotes, APauseHoldsTheFramesAndTheActions) {
  obj().story = [&] {
    if (orvik_event()) orvik_emote_create("e", sweat, 0, 0, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(10);
  double f = at("e", col::frame);
  ov_pause = 1;
  // 100 frames are more than two full cycles of 40, so an emote that ran on during the pause would
  // have wrapped and ended its event.
  run(100);
  EXPECT_EQ(at("e", col::frame), f);
  EXPECT_EQ(event(), 0);
  ov_pause = 0;
  run(1);
  EXPECT_GT(at("e", col::frame), f);
}

}  // namespace
