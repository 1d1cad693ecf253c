// Screen and gamepad effects: the value course of a flash, the rest phase and the removal of
// an ended row, loops, stops, restarts, text values and the gamepad requests.
#include <gtest/gtest.h>

#include <vector>

#include "engine/motion/effect.hpp"
#include "engine/motion/keyframes.hpp"
#include "motion_support.hpp"
#include "platform/gamepad.hpp"

namespace {

using namespace orvik;
using namespace motion_test;

// Records the first value seen by every apply pass.
std::vector<double>& applied() {
  static std::vector<double> v;
  return v;
}
void test_record() {
  for (double x : {1.0, 0.5, 0.0})
    if (keyframe()) effect_outputs().set(0, x);
  if (effect()) applied().push_back(effect_outputs().number(0));
}
void test_empty() {}
const int record = keyframe_script_register("test_ef_record", test_record);
const int empty = keyframe_script_register("test_ef_empty", test_empty);

struct Effects : ::testing::Test {
  Handle t = table_create(TableKind::effect);
  EffectFrame frame;

  Effects() {
    frame.time_frame = 0.125;
    frame.display_width = 1280;
    frame.display_height = 720;
    applied().clear();
    platform::gamepad_reset();
  }
  ~Effects() override {
    if (platform::grid_exists(t)) platform::grid_destroy(t);
  }
  int add(const platform::Value& name) {
    int row = table_add_row(TableKind::effect, t);
    platform::grid_set(t, col::name, row, name);
    return row;
  }
  int perform(int row) { return sys_effect_perform_ext(t, row, 0, 0, frame); }
  int rows() const { return platform::grid_height(t); }
};

TEST_F(Effects, FlashRisesFallsRestsAndItsRowGoes) {
  // 0.75 s over three keyframes: 0.25 s each, then a 0.25 s rest at 0; removed at 1 s.
  const int row = add("flash");
  sys_effect_init_ext(t, row, record, 0.75, 0, 0, 0, frame);
  int frames = 0;
  while (perform(row) == 1) ++frames;
  EXPECT_EQ(rows(), 0);
  const std::vector<double> expected{0.5, 1, 1, 0.75, 0.5, 0.5, 0.25, 0, 0, 0, 0, 0};
  ASSERT_EQ(applied().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(applied()[i], expected[i], 1e-9) << i;
  EXPECT_EQ(frames + 1, 12);  // 12 frames of 0.125 s: the effect lasts a keyframe longer than its duration
}

TEST_F(Effects, ReverseLoopRunsTheKeyframesBackwards) {
  const int row = add("flash");
  sys_effect_init_ext(t, row, record, 0.75, 1, 1, 0, frame);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(perform(row), 1);
  // Segment ends land on the targets 0, 0.5, 1, 0, 0.5, 1 ...
  const std::vector<double> ends{0, 0.5, 1, 0};
  for (std::size_t s = 0; s < ends.size(); ++s) EXPECT_NEAR(applied()[s * 3 + 1], ends[s], 1e-9) << s;
}

TEST_F(Effects, AnEndedRowsSuccessorIsPerformedInTheSameDraw) {
  const int a = add("a");
  const int b = add("b");
  sys_effect_init_ext(t, a, record, 0.03, 0, 0, 0, frame);  // ends in a few frames
  sys_effect_init_ext(t, b, record, 10, 1, 0, 0, frame);
  int draws = 0;
  while (rows() == 2 && draws < 10) {
    for (int row = 0; row < rows();)
      if (perform(row) == 1) ++row;
    ++draws;
  }
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(platform::grid_get(t, col::name, 0), platform::Value("b"));
  // "b" advanced in every draw, the one that removed "a" included.
  EXPECT_EQ(at(t, col::effect::ef_time, 0), draws * 0.125);
}

TEST_F(Effects, SustainHoldsTheMotorsUntilStoppedThenFallsToZero) {
  const int row = add("buzz");
  sys_effect_init_ext(t, row, effect_handles().hap_sustain, 1, 1, 0, 0, frame);
  for (int i = 0; i < 4; ++i) perform(row);  // the first keyframe (0.5 s)
  EXPECT_NEAR(platform::gamepad_last_request(0).left, 0.5, 1e-9);
  for (int i = 0; i < 20; ++i) perform(row);
  EXPECT_NEAR(platform::gamepad_last_request(0).right, 0.5, 1e-9);
  sys_effect_term_ext(t, row, frame);
  EXPECT_EQ(at(t, col::effect::ef_state, row), -2);
  EXPECT_EQ(at(t, col::effect::ef_duration, row), 0.5);
  perform(row);
  EXPECT_NEAR(platform::gamepad_last_request(0).left, 0.375, 1e-9);  // linear
  int frames = 1;
  while (perform(row) == 1) ++frames;
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(platform::gamepad_last_request(0).left, 0);
  EXPECT_EQ(rows(), 0);
}

TEST_F(Effects, StopDuringAJumpEndsInTheNextStepAtZero) {
  const int row = add("flash");
  sys_effect_init_ext(t, row, record, 0.75, 1, 0, 0, frame);
  perform(row);
  EffectFrame jump = frame;
  jump.fast_forward = true;
  sys_effect_term_ext(t, row, jump);
  EXPECT_EQ(perform(row), 0);
  EXPECT_EQ(applied().back(), 0);
  // A stop on a resting or ended effect changes nothing; a one-shot start in a jump starts nothing.
  const int again = add("again");
  sys_effect_init_ext(t, again, record, 1, 0, 0, 0, jump);
  EXPECT_EQ(at(t, col::effect::ef_script, again), 0);
}

TEST_F(Effects, RestartContinuesFromTheCurrentValues) {
  const int row = add("flash");
  sys_effect_init_ext(t, row, record, 0.75, 0, 0, 0, frame);
  perform(row);  // 0.5
  sys_effect_init_ext(t, row, record, 0.75, 0, 0, 0, frame);
  perform(row);
  EXPECT_NEAR(applied().back(), 0.75, 1e-9);  // half way from 0.5 to 1
}

TEST_F(Effects, LightBarTextsSwitchAtSegmentEnds) {
  const int row = add("bar");
  sys_effect_init_ext(t, row, effect_handles().lightbar_flash, 8, 0, 0, 0, frame);  // 1 s keyframes
  std::vector<int> colours;
  while (perform(row) == 1) colours.push_back(platform::gamepad_last_request(0).colour);
  colours.push_back(platform::gamepad_last_request(0).colour);
  // The first segment shows white (a number), then each text from the end of its segment.
  EXPECT_EQ(colours.front(), 0xFFFFFF);
  EXPECT_EQ(colours[9], 0xFFFFFF);                   // "#FFF" during the second segment
  EXPECT_EQ(colours[17], 0xDDDDDD);                  // "#DDD" during the third
  EXPECT_EQ(colours[colours.size() - 2], 0x111111);  // "#111" through the rest phase
  EXPECT_EQ(colours.back(), 0xFFFFFF);               // back to 0, read as white
}

TEST_F(Effects, ScriptWithoutBlocksEndsAtOnce) {
  const int row = add("empty");
  sys_effect_init_ext(t, row, empty, 1, 1, 0, 0, frame);
  EXPECT_EQ(perform(row), 0);
  EXPECT_EQ(rows(), 0);
}

TEST(EffectScripts, KeyframeCounts) {
  const EffectHandles& h = effect_handles();
  const std::vector<std::pair<int, int>> counts{{h.scrn_flash, 3},  {h.scrn_shake, 8},     {h.hap_ramp, 2},
                                                {h.hap_pulse, 4},   {h.hap_heartbeat, 17}, {h.hap_phone, 15},
                                                {h.hap_sustain, 2}, {h.lightbar_flash, 8}};
  for (auto [script, n] : counts) EXPECT_EQ(keyframe_last_block(script) + 1, n) << script;
}

}  // namespace
