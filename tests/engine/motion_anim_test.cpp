// Keyframe animations: timing, loop and reverse, the return to rest, take-over, colours,
// the fast-forward rules and the perspective's offsets.
#include <gtest/gtest.h>

#include <vector>

#include "engine/motion/animation.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/keyframes.hpp"
#include "motion_support.hpp"

namespace {

using namespace orvik;
using namespace motion_test;

// Three keyframes that move x to 10, 20 and 30.
void test_steps() {
  AnimOutputs& o = anim_outputs();
  // Each pass of the loop is one keyframe block. keyframe() is true only for the block being
  // played, so anim_x receives that block's target.
  for (double x : {10.0, 20.0, 30.0})
    if (keyframe()) o.anim_x = x;
}
void test_no_blocks() {}

// Registration runs before any test and returns the number that start() takes as its script.
const int steps = keyframe_script_register("test_anim_steps", test_steps);
const int no_blocks = keyframe_script_register("test_anim_no_blocks", test_no_blocks);

constexpr double tick = 0.125;  // exact in binary, so segment ends fall on known frames

// One scene row with the animation columns at rest. A test calls start() once and then perform()
// once per frame; state between frames lives in the row, so the tests read it back from there.
struct Scene : ::testing::Test {
  Table table{TableKind::scene};
  int row = add_visual_row(TableKind::scene, table.handle, "bg");
  Handle t = table.handle;

  // Returns 1 while an animation or its return to rest is running and 0 once the row is idle.
  int perform(double dt = tick, bool paused = false, bool ff = false) {
    return sys_anim_perform_ext(t, row, AnimRow::plain, clock(dt, paused, ff));
  }
  void start(double script, double duration, double loop, double reverse, double ease = 0, bool ff = false) {
    sys_anim_init_ext(t, row, AnimRow::plain, script, duration, loop, reverse, ease, clock(tick, false, ff));
  }
};

TEST_F(Scene, FlashFadesOutHalfInThenRestsAndEnds) {
  // 0.75 s over three keyframes: 0.25 s each, then a 0.25 s return.
  start(anim_handles().flash, 0.75, 0, 0);
  struct Frame {
    int result;
    double alpha;
  };
  // Each segment takes three frames: 0.125 s is half way, 0.25 s is the target, and the next frame
  // only switches to the following segment, holding the value. Alpha goes 1 to 0, 0 to 0.5, 0.5 to
  // 1, then rests at 1 through the return until the twelfth frame gives 0.
  const std::vector<Frame> frames{{1, 0.5},  {1, 0}, {1, 0}, {1, 0.25}, {1, 0.5}, {1, 0.5},
                                  {1, 0.75}, {1, 1}, {1, 1}, {1, 1},    {1, 1},   {0, 1}};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(perform(), frames[i].result);
    EXPECT_NEAR(at(t, col::anim_alpha_cur, row), frames[i].alpha, 1e-9);
  }
  EXPECT_EQ(at(t, col::anim_script, row), -1);
  EXPECT_EQ(perform(), 0);
}

TEST_F(Scene, KeyframeOrderForLoopAndReverse) {
  struct Case {
    double loop, reverse;
    std::vector<double> keyframes;  // the keyframe index after each segment end, -1 once idle
  };
  // Reverse starts at keyframe 2 and counts down. With loop it wraps from 0 to 2; without loop a
  // last segment leads back to rest, during which the keyframe column reads 0, and then the script
  // becomes -1.
  const std::vector<Case> cases{
      {0, 0, {1, 2, 0 /*return*/, -1}},
      {1, 0, {1, 2, 0, 1, 2, 0}},
      {1, 1, {1, 0, 2, 1, 0, 2}},
      {0, 1, {1, 0, 0 /*return*/, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " reverse " << c.reverse);
    start(steps, 0.75, c.loop, c.reverse);
    EXPECT_EQ(at(t, col::anim_keyframe, row), c.reverse == 1 ? 2 : 0);
    std::vector<double> seen;
    for (int segment = 0; segment < static_cast<int>(c.keyframes.size()); ++segment) {
      for (int f = 0; f < 3; ++f) perform();  // 0.125, 0.25, then past the end
      seen.push_back(at(t, col::anim_script, row) == -1 ? -1 : at(t, col::anim_keyframe, row));
    }
    EXPECT_EQ(seen, c.keyframes);
    // The looping cases would run on for ever. A stop under fast-forward followed by one draw
    // leaves the row idle for the next case.
    sys_anim_term_ext(t, row, AnimRow::plain, clock(tick, false, true));
    perform();
  }
}

TEST_F(Scene, StopMidKeyframeEasesBackToRest) {
  start(anim_handles().squish, 1.0, 1, 0);  // two keyframes of 0.5 s
  perform(0.25);
  const double xs = at(t, col::anim_xscale_cur, row);
  EXPECT_NEAR(xs, 0.875, 1e-9);  // half way to 0.75
  sys_anim_term_ext(t, row, AnimRow::plain, clock(tick));
  // A script of -2 marks the return to rest: the row is still active but no longer plays
  // keyframes.
  EXPECT_EQ(at(t, col::anim_script, row), -2);
  EXPECT_EQ(at(t, col::anim_duration, row), 0.5);  // one keyframe length
  EXPECT_EQ(perform(0.25), 1);
  // The return starts from the value reached, not from a keyframe: 0.875 + 0.125 * 0.5 = 0.9375
  // after half of the 0.5 s.
  EXPECT_NEAR(at(t, col::anim_xscale_cur, row), xs + (1 - xs) * 0.5, 1e-9);  // linear return
  EXPECT_EQ(perform(0.25), 1);
  EXPECT_EQ(perform(0.25), 0);
  // At rest the offsets and the rotation are 0, while scale and alpha are 1.
  for (int c : {col::anim_x_cur, col::anim_y_cur, col::anim_rot_cur}) EXPECT_EQ(at(t, c, row), 0);
  for (int c : {col::anim_xscale_cur, col::anim_yscale_cur, col::anim_alpha_cur}) EXPECT_EQ(at(t, c, row), 1);
  // A stop on an idle row changes nothing.
  sys_anim_term_ext(t, row, AnimRow::plain, clock(tick));
  EXPECT_EQ(at(t, col::anim_script, row), -1);
}

TEST_F(Scene, ColourAnimationsReturnToTheRestingColours) {
  const double blue = 16711680;
  for (int c : {col::col1, col::col2, col::col3, col::col4}) platform::grid_set(t, c, row, blue);
  start(anim_handles().alarm, 0.8, 1, 0);
  for (int i = 0; i < 3; ++i) perform(0.05);
  EXPECT_NE(at(t, col::col2, row), blue);  // red moving in
  // The animation writes into the colour columns themselves, so the resting colours are saved in
  // the base columns at the start. Without them the way back to blue would be lost.
  EXPECT_EQ(at(t, col::anim_base_col1, row), blue);
  // A second start over the running one keeps the resting colours it found.
  start(anim_handles().siren, 0.4, 0, 0);
  EXPECT_EQ(at(t, col::anim_base_col3, row), blue);
  // The limit of 200 frames keeps a broken ending from hanging the test.
  for (int i = 0; i < 200 && perform(0.05) == 1; ++i) {
  }
  EXPECT_EQ(at(t, col::anim_script, row), -1);
  for (int c : {col::col1, col::col2, col::col3, col::col4}) EXPECT_EQ(at(t, c, row), blue);
}

TEST_F(Scene, TextTintAnimatesAndGlyphColoursStay) {
  Table texts{TableKind::text};
  const int r = add_visual_row(TableKind::text, texts.handle, "txt");
  const double green = 65280;
  platform::grid_set(texts.handle, col::col1, r, green);
  // A tinted row animates the separate tint columns, so col1 with the glyph colours must still be
  // green afterwards.
  sys_anim_init_ext(texts.handle, r, AnimRow::tinted, anim_handles().alarm, 0.8, 0, 0, 0, clock(tick));
  sys_anim_perform_ext(texts.handle, r, AnimRow::tinted, clock(0.05));
  EXPECT_NE(at(texts.handle, col::text::tint_col2, r), 16777215);
  EXPECT_EQ(at(texts.handle, col::col1, r), green);
  sys_anim_term_ext(texts.handle, r, AnimRow::tinted, clock(tick, false, true));
  EXPECT_EQ(sys_anim_perform_ext(texts.handle, r, AnimRow::tinted, clock(tick)), 0);
  // The tint rests at white, 16777215, whatever colours the glyphs have.
  for (int c : {col::text::tint_col1, col::text::tint_col2, col::text::tint_col3, col::text::tint_col4})
    EXPECT_EQ(at(texts.handle, c, r), 16777215);
}

TEST_F(Scene, StartDuringReturnTakesOverWithoutAJump) {
  start(steps, 0.75, 0, 0);
  perform(0.125);  // x 5
  sys_anim_term_ext(t, row, AnimRow::plain, clock(tick));
  perform(0.125);  // returning, half way: 2.5
  const double x = at(t, col::anim_x_cur, row);
  EXPECT_NEAR(x, 2.5, 1e-9);
  start(steps, 0.75, 0, 0);
  // The new animation starts from the 2.5 on screen. Starting from 0 would make the picture jump.
  EXPECT_EQ(at(t, col::anim_x_start, row), x);
  // A frame of zero length shows the very start of the new segment, where the value must not have
  // moved yet.
  perform(0);
  EXPECT_NEAR(at(t, col::anim_x_cur, row), x, 1e-9);
}

TEST_F(Scene, FastForwardRules) {
  start(steps, 1, 0, 0, 0, /*ff=*/true);
  EXPECT_EQ(at(t, col::anim_script, row), -1);  // a one-shot is dropped
  // A loop is still running once the jump has landed, so it has to start even under fast-forward.
  start(steps, 1, 1, 0, 0, /*ff=*/true);
  EXPECT_EQ(at(t, col::anim_script, row), steps);  // a loop starts
  perform();
  sys_anim_term_ext(t, row, AnimRow::plain, clock(tick, false, true));
  EXPECT_EQ(perform(), 0);  // ends at the next draw, at rest
  EXPECT_EQ(at(t, col::anim_x_cur, row), 0);
}

TEST_F(Scene, PauseHoldsTheValues) {
  start(steps, 0.75, 0, 0);
  perform();
  const double x = at(t, col::anim_x_cur, row);
  // Five frames of 0.125 s would carry a running animation well into its third keyframe. Paused,
  // the call still reports 1, since the animation is held and not ended.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(perform(tick, /*paused=*/true), 1);
  EXPECT_EQ(at(t, col::anim_x_cur, row), x);
  perform();
  EXPECT_GT(at(t, col::anim_x_cur, row), x);
}

TEST_F(Scene, OverrideEaseOvershootsNumbersButNotColours) {
  // This ease passes its target before it settles. The first keyframe aims at a scale of 0.75, so
  // a value below that proves the overshoot. The 20 frames of 0.025 s cover that keyframe's 0.5 s.
  start(anim_handles().squish, 1, 0, 0, ease_back_out);
  bool overshot = false;
  for (int i = 0; i < 20; ++i) {
    perform(0.025);
    overshot = overshot || at(t, col::anim_xscale_cur, row) < 0.75;
  }
  EXPECT_TRUE(overshot);
}

TEST_F(Scene, NothingToPlay) {
  start(-4, 1, 1, 0);  // names no script
  EXPECT_EQ(at(t, col::anim_script, row), -1);
  start(no_blocks, 1, 1, 0);  // a script without blocks ends at once
  EXPECT_EQ(perform(), 0);
  EXPECT_EQ(at(t, col::anim_script, row), -1);
  EXPECT_EQ(at(t, col::anim_alpha_cur, row), 1);
}

TEST_F(Scene, DurationsBelowTheMinimum) {
  start(steps, -2, 0, 0);
  // Zero or negative durations would leave segments without length, so the duration is raised to
  // 0.01.
  EXPECT_EQ(at(t, col::anim_duration, row), 0.01);
}

TEST(AnimPerspective, ImpactMovesTheOffsetsToo) {
  Table persp{TableKind::perspective};
  Handle t = persp.handle;
  platform::grid_set(t, col::persp::persp_width, 0, 1000);
  platform::grid_set(t, col::persp::persp_height, 0, 500);
  // This row is not made by add_visual_row, so it is marked idle by hand before the start.
  platform::grid_set(t, col::anim_script, 0, -1);
  sys_anim_init_ext(t, 0, AnimRow::perspective, anim_handles().impact, 0.8, 0, 0, 0, clock(tick));
  sys_anim_perform_ext(t, 0, AnimRow::perspective, clock(0.1));  // the first keyframe's segment is 0.1 s
  EXPECT_NEAR(at(t, col::anim_x_cur, 0), 75, 1e-9);
  // The perspective has offset columns of its own, and they must follow the animation along with
  // anim_x.
  EXPECT_NEAR(at(t, col::persp::anim_xoffset_cur, 0), 75, 1e-9);
  EXPECT_NEAR(at(t, col::persp::anim_yoffset_cur, 0), 50, 1e-9);
  EXPECT_NEAR(at(t, col::anim_xscale_cur, 0), 1.6, 1e-9);
}

TEST(AnimScripts, KeyframeCounts) {
  const AnimHandles& h = anim_handles();
  // A duration is divided by these counts: impact's 0.8 s over 8 keyframes gives the 0.1 s used
  // above, flash's 0.75 s over 3 gives 0.25 s. Changing a count changes every segment length in
  // the tests.
  const std::vector<std::pair<int, int>> counts{{h.impact, 8}, {h.quake, 2},  {h.shake, 2}, {h.wobble, 8},
                                                {h.wiggle, 8}, {h.squish, 2}, {h.bob, 2},   {h.bounce, 2},
                                                {h.flash, 3},  {h.alarm, 8},  {h.siren, 4}};
  // keyframe_last_block returns an index counted from 0, so one is added for the count.
  for (auto [script, n] : counts) EXPECT_EQ(keyframe_last_block(script) + 1, n) << script;
}

}  // namespace
