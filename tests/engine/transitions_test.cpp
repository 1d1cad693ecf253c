// The keyframe-script protocol and the transition driver, on plain table rows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/core/columns.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/keyframes.hpp"
#include "engine/motion/transitions.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;

// The ten current transition values, in column order.
using Pose = std::array<double, 10>;
// At rest a row has no crop (values 0 to 3), no shift (4 and 5), scale 1 (6 and 7), no turn (8)
// and full alpha (9). Entries end in this pose and exits start from it.
constexpr Pose rest_pose = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1};

// One scene row of a given size, scale and rotation.
struct Row {
  // Each Row creates a table of its own and destroys it with itself, so a Row declared inside a
  // loop gives every case fresh columns.
  Handle t = -1;
  int r = 0;
  Row(double w, double h, double xscale = 1, double yscale = 1, double rot = 0) {
    t = table_create(TableKind::scene);
    r = table_add_row(TableKind::scene, t);
    grid_set(t, col::width, r, w);
    grid_set(t, col::height, r, h);
    grid_set(t, col::xscale, r, xscale);
    grid_set(t, col::yscale, r, yscale);
    grid_set(t, col::offset_xscale, r, 1);
    grid_set(t, col::offset_yscale, r, 1);
    grid_set(t, col::rot, r, rot);
  }
  ~Row() { platform::grid_destroy(t); }
  double get(int c) const { return grid_get(t, c, r).number(); }
  Pose pose() const {
    Pose p{};
    // Reads ten neighbouring columns from trans_left_cur on, so Pose and the expected tables hold
    // only while those columns stay adjacent and in this order.
    for (int i = 0; i < 10; ++i) p[i] = get(col::trans_left_cur + i);
    return p;
  }
  // Returns what the driver reports: 1 while the transition runs on, 0 once it has ended or when
  // none is running.
  int step(double dt, double ease = 0, bool skip = false) {
    return sys_trans_perform_at(t, r, ease, dt, skip);
  }
  // Steps until the transition ends; the number of steps taken (0 when it never ended).
  int run(double dt, double ease = 0) {
    // The bound turns a transition that never ends into a result of 0, which callers catch with
    // EXPECT_GT, instead of a hanging test.
    for (int i = 1; i < 10000; ++i)
      if (step(dt, ease) == 0) return i;
    return 0;
  }
};

void expect_pose(const Pose& got, const Pose& want, const std::string& what) {
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << ", value " << i;
}

// ---- the protocol ----

int blocks_run = 0;
// Each keyframe() call opens one block and tells whether the current pass should run it, so
// blocks_run counts the blocks chosen in a pass.
void three_blocks() {
  for (int i = 0; i < 3; ++i)
    if (keyframe()) ++blocks_run;
}

TEST(KeyframeProtocol, EachPassRunsOnlyItsBlock) {
  int h = keyframe_script_register("test_three_blocks", three_blocks);
  ASSERT_TRUE(keyframe_script_exists(h));
  for (int pass : {0, 1, 2}) {
    blocks_run = 0;
    keyframe_run(h, pass);
    EXPECT_EQ(blocks_run, 1) << "pass " << pass;
    // The id counts every keyframe() call from 0, chosen or not, so three calls leave it at 2
    // whichever block ran.
    EXPECT_EQ(keyframe_vars().keyframe_id, 2);
  }
  // A pass number beyond the last block chooses nothing, and neither do the special apply and
  // count passes.
  for (int pass : {3, keyframe_apply_pass, keyframe_count_pass}) {
    blocks_run = 0;
    keyframe_run(h, pass);
    EXPECT_EQ(blocks_run, 0) << "pass " << pass;
  }
  EXPECT_EQ(keyframe_last_block(h), 2);
  // Registering the same name and function again gives the same handle. Later tests rely on this
  // when they register test_two_blocks twice.
  EXPECT_EQ(keyframe_script_register("test_three_blocks", three_blocks), h);
}

TEST(KeyframeProtocol, ValuesThatNameNoScript) {
  for (double v : {-4.0, -1.0, 0.0, 1.5, 1e12}) {
    EXPECT_FALSE(keyframe_script_exists(v)) << v;
    // The last block is also 0 for a value that names no script, so this result alone does not
    // show that a script exists.
    EXPECT_EQ(keyframe_last_block(v), 0) << v;
  }
  // A script's name held as text is not a handle; it has to go through keyframe_script_find first.
  EXPECT_FALSE(keyframe_script_exists(platform::Value("trans_fade")));
  EXPECT_EQ(KeyScript(-4).handle, -4);
  EXPECT_EQ(KeyScript(trans_fade).handle, keyframe_script_find("trans_fade"));
  EXPECT_TRUE(keyframe_script_exists(KeyScript(trans_wipe_up).handle));
}

// ---- the thirteen scripts ----

struct ScriptCase {
  const char* name;
  KeyframeScript script;
  // The unequal sides and scales show which size a script uses. Slides move by the scaled size,
  // 200 x 2 = 400 across and 100 x 1 = 100 down, while wipes crop the unscaled size and leave one
  // pixel, 200 - 1 = 199.
  Pose keyframe0;  // for a 200 x 100 row at scale 2 x 1, unturned
};

const ScriptCase script_cases[] = {
    {"trans_fade", trans_fade, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
    {"trans_slide_left", trans_slide_left, {0, 0, 0, 0, 400, 0, 1, 1, 0, 0}},
    {"trans_slide_right", trans_slide_right, {0, 0, 0, 0, -400, 0, 1, 1, 0, 0}},
    {"trans_slide_up", trans_slide_up, {0, 0, 0, 0, 0, 100, 1, 1, 0, 0}},
    {"trans_slide_down", trans_slide_down, {0, 0, 0, 0, 0, -100, 1, 1, 0, 0}},
    {"trans_wipe_left", trans_wipe_left, {199, 0, -199, 0, 0, 0, 1, 1, 0, 1}},
    {"trans_wipe_right", trans_wipe_right, {0, 0, -199, 0, 0, 0, 1, 1, 0, 1}},
    {"trans_wipe_up", trans_wipe_up, {0, 99, 0, -99, 0, 0, 1, 1, 0, 1}},
    {"trans_wipe_down", trans_wipe_down, {0, 0, 0, -99, 0, 0, 1, 1, 0, 1}},
    {"trans_zoom_in", trans_zoom_in, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"trans_zoom_out", trans_zoom_out, {0, 0, 0, 0, 0, 0, 2, 2, 0, 0}},
    {"trans_spin_in", trans_spin_in, {0, 0, 0, 0, 0, 0, 0, 0, 360, 0}},
    {"trans_spin_out", trans_spin_out, {0, 0, 0, 0, 0, 0, 2, 2, 360, 0}},
};

TEST(TransitionScripts, EntryStartsAtKeyframeZeroAndEndsAtRest) {
  for (const ScriptCase& c : script_cases) {
    Row row(200, 100, 2, 1);
    double h = keyframe_script_find(c.name);
    ASSERT_TRUE(keyframe_script_exists(h)) << c.name;
    sys_trans_init(row.t, row.r, h, 0.5, trans_dir_in);
    expect_pose(row.pose(), c.keyframe0, std::string(c.name) + " start");
    // Initialising has already put the row in the pose of block 0, so the next target is 1, which
    // for these one-block scripts is the rest pose.
    EXPECT_EQ(row.get(col::trans_keyframe), 1) << c.name;
    EXPECT_GT(row.run(0.125), 0) << c.name;
    expect_pose(row.pose(), rest_pose, std::string(c.name) + " end");
    EXPECT_EQ(row.get(col::trans_script), -1) << c.name;
  }
}

TEST(TransitionScripts, ExitStartsAtRestAndEndsAtKeyframeZero) {
  for (const ScriptCase& c : script_cases) {
    Row row(200, 100, 2, 1);
    sys_trans_init(row.t, row.r, KeyScript(c.script).handle, 0.5, trans_dir_out);
    expect_pose(row.pose(), rest_pose, std::string(c.name) + " start");
    // An exit aims at the last block first, and with a single block that is block 0.
    EXPECT_EQ(row.get(col::trans_keyframe), 0) << c.name;
    EXPECT_GT(row.run(0.125), 0) << c.name;
    expect_pose(row.pose(), c.keyframe0, std::string(c.name) + " end");
  }
}

TEST(TransitionScripts, SlidesMeasureTheTurnedBox) {
  // 200 x 100 turned a quarter turn: the box is 100 wide and 200 high.
  Row left(200, 100, 1, 1, 90), up(200, 100, 1, 1, 90);
  sys_trans_init(left.t, left.r, KeyScript(trans_slide_left).handle, 1, trans_dir_in);
  sys_trans_init(up.t, up.r, KeyScript(trans_slide_up).handle, 1, trans_dir_in);
  EXPECT_NEAR(left.get(col::trans_x_cur), 100, 1e-9);
  EXPECT_NEAR(up.get(col::trans_y_cur), 200, 1e-9);
}

// ---- the driver ----

TEST(TransitionDriver, FadeEntryAdvancesByFrameTime) {
  Row row(64, 64);
  sys_trans_init(row.t, row.r, KeyScript(trans_fade).handle, 0.5, trans_dir_in);
  EXPECT_EQ(row.get(col::trans_alpha_cur), 0);
  // Steps of 0.125 s are exact in binary, so four of them add up to exactly 0.5 and the boundary
  // checks below don't depend on rounding.
  EXPECT_EQ(row.step(0.125), 1);
  EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), 0.25);
  EXPECT_EQ(row.step(0.125), 1);
  EXPECT_EQ(row.step(0.125), 1);
  // Exactly at the duration the transition has not exceeded its segment yet.
  EXPECT_EQ(row.step(0.125), 1);
  EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), 1);
  EXPECT_EQ(row.step(0.125), 0);
  EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), 1);
  // The fifth step would bring the time to 0.625; it is held at the duration instead.
  EXPECT_DOUBLE_EQ(row.get(col::trans_time), 0.5);
  // Finished: further steps change nothing and report nothing running.
  EXPECT_EQ(row.step(0.125), 0);
  EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), 1);
}

TEST(TransitionDriver, EaseArgumentReplacesLinear) {
  Row row(64, 64);
  sys_trans_init(row.t, row.r, KeyScript(trans_fade).handle, 1, trans_dir_in);
  row.step(0.25, ease_quad_in);
  // The expected value comes from interp itself, so this checks that the ease reaches the driver,
  // not the shape of the curve.
  EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), interp(0, 1, 0.25, ease_quad_in));
}

TEST(TransitionDriver, NothingToPlayEndsAtRestOnTheFirstStep) {
  for (double script : {-4.0, -1.0, 987654.0}) {
    Row row(64, 64);
    sys_trans_init(row.t, row.r, script, 2, trans_dir_in);
    // In this column -1 means that no transition is running, so a request for -1 is stored as -4
    // and still gets a step in which to end. An unknown handle is stored unchanged.
    EXPECT_EQ(row.get(col::trans_script), script == -1 ? -4 : script);
    EXPECT_EQ(row.step(1.0 / 60), 0) << script;
    expect_pose(row.pose(), rest_pose, "script " + std::to_string(script));
    EXPECT_EQ(row.get(col::trans_script), -1);
    // The row ends after one frame, yet its time reads the full 2 s.
    EXPECT_DOUBLE_EQ(row.get(col::trans_time), 2);
  }
}

TEST(TransitionDriver, SkipLandsAtOnceWithTheEaseValueAtOne) {
  struct Case {
    double ease;
    double x;
  };
  // Bounce out ends 0.2096 % past its target: the slide lands 2.096 px beyond 0.
  for (Case c : {Case{0, 0}, Case{ease_bounce_out, 2.096}}) {
    Row row(1000, 10);
    sys_trans_init(row.t, row.r, KeyScript(trans_slide_right).handle, 1, trans_dir_in);
    EXPECT_DOUBLE_EQ(row.get(col::trans_x_cur), -1000);
    EXPECT_EQ(row.step(1.0 / 60, c.ease, true), 0);
    EXPECT_NEAR(row.get(col::trans_x_cur), c.x, 1e-9) << "ease " << c.ease;
    // Alpha is not clamped either: with the bounce it lands at about 1.002096.
    EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), c.ease == 0 ? 1 : interp(0, 1, 1, c.ease));
  }
  Row exit(64, 64);
  sys_trans_init(exit.t, exit.r, KeyScript(trans_fade).handle, 1, trans_dir_out);
  EXPECT_EQ(exit.step(1.0 / 60, 0, true), 0);
  EXPECT_DOUBLE_EQ(exit.get(col::trans_alpha_cur), 0);
}

TEST(TransitionDriver, ExitInterruptingAnEntryStartsFromRest) {
  Row row(64, 64);
  double fade = KeyScript(trans_fade).handle;
  sys_trans_init(row.t, row.r, fade, 1, trans_dir_in);
  row.step(0.25);
  row.step(0.25);
  EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), 0.5);
  sys_trans_init(row.t, row.r, fade, 1, 2);  // any direction but 0 is an exit
  // The entry's half-way alpha of 0.5 is dropped: the row jumps to 1, and a quarter of the 1 s
  // exit then brings it to 0.75.
  EXPECT_EQ(row.get(col::trans_alpha_cur), 1);
  row.step(0.25);
  EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), 0.75);
}

double two_block_x[2] = {100, 50};
// Sets only the x of the block chosen in this pass, 100 for block 0 and 50 for block 1.
void two_blocks() {
  for (double x : two_block_x)
    if (keyframe()) trans_outputs().trans_x = x;
}

TEST(TransitionDriver, TwoBlocksShareTheDuration) {
  double h = keyframe_script_register("test_two_blocks", two_blocks);
  Row row(64, 64);
  sys_trans_init(row.t, row.r, h, 1, trans_dir_in);
  EXPECT_EQ(row.get(col::trans_x_cur), 100);
  // Two blocks split the 1 s entry into segments of 0.5 s, 100 to 50 and then 50 to 0, so four
  // steps end exactly on the second block.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row.step(0.125), 1);
  EXPECT_DOUBLE_EQ(row.get(col::trans_x_cur), 50);
  // Five steps are needed here, not four: the first overruns the old segment and only switches to
  // the next, carrying no time over, and the other four cover its 0.5 s.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row.step(0.125), 1);
  EXPECT_DOUBLE_EQ(row.get(col::trans_x_cur), 0);
  EXPECT_EQ(row.step(0.125), 0);
  // The time counts within the current segment, so it ends at 0.5 and not at the whole duration of
  // 1.
  EXPECT_DOUBLE_EQ(row.get(col::trans_time), 0.5);

  Row exit(64, 64);
  sys_trans_init(exit.t, exit.r, h, 1, trans_dir_out);
  // Exits walk the blocks backwards, from rest through block 1 at 50 to block 0 at 100.
  EXPECT_EQ(exit.get(col::trans_keyframe), 1);
  EXPECT_GT(exit.run(0.125), 0);
  EXPECT_DOUBLE_EQ(exit.get(col::trans_x_cur), 100);
}

void no_block() {}

TEST(TransitionDriver, AFastForwardEndsAtTheFinalPoseAndAScriptWithoutBlocksEndsAtOnce) {
  double two = keyframe_script_register("test_two_blocks", two_blocks);
  double none = keyframe_script_register("test_no_block", no_block);
  struct Case {
    const char* what;
    double script, direction;
    bool skip;
    // A hurried row must not stop at the block between: both two-block cases would show 50 if the
    // skip finished only the current segment.
    double x;  // where the row lands in the step that ends it
  };
  const Case cases[] = {
      {"entry hurried on its first block", two, trans_dir_in, true, 0},
      {"exit hurried on its last block", two, trans_dir_out, true, 100},
      {"no block, entry", none, trans_dir_in, false, 0},
      {"no block, exit", none, trans_dir_out, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row(64, 64);
    sys_trans_init(row.t, row.r, c.script, 1, c.direction);
    EXPECT_EQ(row.step(1.0 / 60, 0, c.skip), 0);
    EXPECT_DOUBLE_EQ(row.get(col::trans_x_cur), c.x);
    EXPECT_EQ(row.get(col::trans_script), -1);
  }
}

TEST(TransitionDriver, CropOfAnEmptyPartStaysEmpty) {
  Row row(0, 0);
  sys_trans_init(row.t, row.r, KeyScript(trans_wipe_left).handle, 1, trans_dir_in);
  // A wipe leaves one pixel, which for a size of 0 would make the crop 0 - 1 = -1; the row has to
  // keep 0 instead.
  expect_pose(row.pose(), rest_pose, "empty part");
  row.step(0.5);
  expect_pose(row.pose(), rest_pose, "empty part, half way");
}

TEST(TransitionDriver, TinyDurationsBecomeOneHundredth) {
  for (double d : {0.0, -3.0}) {
    Row row(64, 64);
    sys_trans_init(row.t, row.r, KeyScript(trans_fade).handle, d, trans_dir_in);
    EXPECT_DOUBLE_EQ(row.get(col::trans_duration), 0.01);
    // One frame of 1/60 s, about 0.0167, is already longer than 0.01, so the first step ends the
    // transition.
    EXPECT_EQ(row.step(1.0 / 60), 0);
    EXPECT_DOUBLE_EQ(row.get(col::trans_alpha_cur), 1);
  }
}

TEST(TransitionDriver, FollowsTheRowWhileItRuns) {
  // The targets are read from the row at every step: a wipe of a part that grows keeps
  // cropping the new size.
  Row row(100, 10);
  sys_trans_init(row.t, row.r, KeyScript(trans_wipe_right).handle, 1, trans_dir_out);
  grid_set(row.t, col::width, row.r, 200);
  row.step(0.5);
  // Half way to the new target of -199 is -99.5, expected here as the whole pixel -100. The old
  // width of 100 would have given a crop of only about -50.
  EXPECT_DOUBLE_EQ(row.get(col::trans_width_cur), -100);
}

}  // namespace
}  // namespace orvik
