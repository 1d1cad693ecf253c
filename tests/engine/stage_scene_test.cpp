// Scene actions on the `none` device: set-up, completion, pause, skip, the rows an action
// takes, the timers, replace and the direct setter.
#include <cmath>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
using platform::grid_get;
using platform::Handle;
using platform::Value;
using stage_test::frame_time;

// Shared base for the scene tests. A test sets a story, advances it frame by frame with run() and
// reads the scene grid afterwards. Events are numbered from 0 in the order of the orvik_event()
// calls, and event() tells how far the story has come, so a rise in it is the sign that the
// actions of an event have completed.
class SceneActions : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    // Drawing is off by default, so a scene has no shown picture to keep; tests that depend on one
    // turn it back on.
    obj().drawing = false;
    // The two sprites differ in size and origin, so a mix-up of old and new values shows up in
    // width, height, xorig and yorig.
    spr = solid_sprite(100, 50, 0xFFFFFF, 10, 5);
    spr2 = solid_sprite(40, 80, 0x0000FF, 4, 8);
  }
  Handle scenes() { return state().ds_scene; }
  // Gives the first row with this name, or a negative number if there is none. With duplicate
  // names the deeper row is found first, since the rows are sorted by depth.
  int row_of(const Value& id) { return platform::grid_find_in_column(scenes(), col::name, id); }
  // The id must exist: the row number goes to cell() unchecked.
  double at(const Value& id, int column) { return cell(scenes(), column, row_of(id)); }
  int event() { return state().event_current; }
  // Scenes at rest, made in event 0 of a story.
  void make(const Value& id, double z, double x = 0) { orvik_scene_create(id, spr, x, 0, z, 0, 0, -4, 0); }
  int spr = -1, spr2 = -1;
};

// The durations of 0.51 and 1.01 fall between two frames on purpose: 30 frames are too short for
// 0.51 and 31 are enough, likewise 60 and 61 for 1.01. No completion therefore hangs on rounding.
// The start step already counts as one frame of the transition, hence 1 + 29 steps still in event
// 0 and the next one in event 1.
TEST_F(SceneActions, CreateAppendsOnItsStartStepAndCompletesWithItsTransition) {
  obj().story = [&] {
    if (orvik_event()) orvik_scene_create("bg", spr, 300, 200, 5, 0, 0, trans_fade, 0.51);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  ASSERT_EQ(rows(scenes()), 1);
  EXPECT_EQ(at("bg", col::width), 100);
  EXPECT_EQ(at("bg", col::height), 50);
  EXPECT_EQ(at("bg", col::xorig), 10);
  // The drawn position is the given one less the sprite's origin: 300 - 10 = 290 and 200 - 5 =
  // 195.
  EXPECT_EQ(at("bg", col::drawn_x), 290);
  EXPECT_EQ(at("bg", col::drawn_y), 195);
  EXPECT_EQ(at("bg", col::drawn_xscale), 1);
  EXPECT_EQ(at("bg", col::surf), -1);
  EXPECT_EQ(at("bg", col::fade_surf), -1);
  EXPECT_EQ(at("bg", col::fade_alpha), 1);
  EXPECT_NEAR(at("bg", col::trans_alpha_cur), frame_time / 0.51, 1e-9);
  run(29);
  EXPECT_EQ(event(), 0);
  run(1);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(at("bg", col::trans_alpha_cur), 1);
}

// The row is added even during a pause, but its transition stays at 0. Paused frames are not made
// up for later: the first step after the pause gives one frame's worth of alpha.
TEST_F(SceneActions, CreateWhilePausedHoldsItsStartPose) {
  ov_pause = 1;
  obj().story = [&] {
    if (orvik_event()) orvik_scene_create("bg", spr, 0, 0, 0, 0, 0, trans_fade, 0.51);
  };
  run(3);
  ASSERT_EQ(rows(scenes()), 1);
  EXPECT_EQ(at("bg", col::trans_alpha_cur), 0);
  ov_pause = 0;
  run(1);
  EXPECT_NEAR(at("bg", col::trans_alpha_cur), frame_time / 0.51, 1e-9);
}

// Both -4 and -1 mean no transition, and the duration of 3 is then ignored. The event moves on
// within the same step, so one run(1) is enough to reach event 1.
TEST_F(SceneActions, WithoutTransitionACreateCompletesOnItsFirstStep) {
  for (double none_value : {-4.0, -1.0}) {
    obj().story = [&] {
      if (orvik_event()) orvik_scene_create("bg", spr, 0, 0, 0, 0, 0, none_value, 3);
      if (orvik_event()) stage_test::hold();
    };
    run(1);
    EXPECT_EQ(event(), 1) << none_value;
    EXPECT_EQ(at("bg", col::trans_alpha_cur), 1);
    restart_object();
  }
}

// Larger z sorts first, so "far" at z 10 takes row 0 and pushes "near" to row 1. The values of
// "near" must move with it unchanged, while "far" is placed at 70 - 10 = 60.
TEST_F(SceneActions, CreateSortsByDepthWithoutTouchingOtherRows) {
  obj().story = [&] {
    if (orvik_event()) make("near", 0, 40);
    if (orvik_event()) make("far", 10, 70);
  };
  run(1);
  double near_x = at("near", col::drawn_x);
  run(1);
  EXPECT_EQ(row_of("far"), 0);
  EXPECT_EQ(row_of("near"), 1);
  EXPECT_EQ(at("near", col::drawn_x), near_x);
  EXPECT_EQ(at("far", col::drawn_x), 60);
}

// Ids need not be unique. The new scene at z -5 sorts behind the old one at z 0, so a lookup by
// name would find the old row; that is why the checks read row 1 directly.
TEST_F(SceneActions, CreateWithATakenIdDrivesTheRowItMade) {
  obj().story = [&] {
    if (orvik_event()) make("bg", 0);
    if (orvik_event()) orvik_scene_create("bg", spr2, 0, 0, -5, 0, 0, trans_fade, 0.51);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  ASSERT_EQ(rows(scenes()), 2);
  EXPECT_EQ(event(), 1);  // the old row's finished transition does not complete the new create
  EXPECT_NEAR(cell(scenes(), col::trans_alpha_cur, 1), frame_time / 0.51, 1e-9);
  run(30);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(cell(scenes(), col::trans_alpha_cur, 1), 1);
  EXPECT_EQ(cell(scenes(), col::sprite, 1), spr2);
}

// Neither a name without a match nor `all` on an empty grid may wait out the 5 seconds, as there
// is nothing to fade.
TEST_F(SceneActions, DestroyWithoutTargetsCompletesAtOnce) {
  struct Case {
    bool one_row;
    Value id;
  };
  for (const Case& c : {Case{true, "nope"}, Case{false, all}}) {
    obj().story = [&] {
      // orvik_event() comes first in the condition so that it is called in both cases; otherwise
      // the destroy would no longer be event 1.
      if (orvik_event() && c.one_row) make("bg", 0);
      if (orvik_event()) orvik_scene_destroy(c.id, trans_fade, 5);
      if (orvik_event()) stage_test::hold();
    };
    run(2);
    EXPECT_EQ(event(), 2) << c.id.to_string();
    EXPECT_EQ(rows(scenes()), c.one_row ? 1 : 0);
    restart_object();
  }
}

TEST_F(SceneActions, DestroyAllDeletesEveryRowOnOneStep) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 0);
      make("b", 1);
      make("c", 2);
    }
    if (orvik_event()) orvik_scene_destroy(all, trans_fade, 0.51);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  Handle before = scenes();
  // After 30 of the 31 frames the rows are all still there and nearly transparent. They must go
  // together on the next step, not one per step.
  run(30);
  EXPECT_EQ(rows(scenes()), 3);
  for (int r = 0; r < 3; ++r) EXPECT_LT(cell(scenes(), col::trans_alpha_cur, r), 0.1);
  run(1);
  EXPECT_EQ(rows(scenes()), 0);
  EXPECT_TRUE(platform::grid_exists(scenes()));
  EXPECT_EQ(platform::grid_width(scenes()), 127);
  // Deleting the rows may keep the grid or put a new one in its place. If the handle has changed,
  // the old grid must be gone, or it would leak.
  EXPECT_FALSE(platform::grid_exists(before) && before != scenes());
  EXPECT_EQ(event(), 2);
}

TEST_F(SceneActions, DestroyFreesTheSurfacesAndGridsOfTheRow) {
  namespace gfx = platform::gfx;
  // Counted before the scene is made, so that the totals at the end show whether everything the
  // row held was freed.
  int surfaces = gfx::surface_count();
  int grids = platform::grid_count();
  obj().story = [&] {
    if (orvik_event()) make("bg", 0);
    if (orvik_event()) orvik_scene_destroy("bg", -4, 0);
  };
  run(1);
  int r = row_of("bg");
  // With drawing off these columns are filled by hand. The row owns what its handles refer to, and
  // deleting it has to free both surfaces and both grids.
  platform::grid_set(scenes(), col::surf, r, gfx::surface_create(8, 8));
  platform::grid_set(scenes(), col::def_surf, r, gfx::surface_create(8, 8));
  platform::grid_set(scenes(), col::def_point_grid, r, platform::grid_create(4, 8));
  platform::grid_set(scenes(), col::shader_float_grid, r, platform::grid_create(3, 1));
  run(1);
  EXPECT_EQ(rows(scenes()), 0);
  EXPECT_EQ(gfx::surface_count(), surfaces);
  EXPECT_EQ(platform::grid_count(), grids);
}

// `all` is resolved when the action is set up. "late" is made afterwards in the same event, so the
// destroy must spare it and the move must leave its x at 10 instead of 500.
TEST_F(SceneActions, AnAllActionTakesOnlyTheRowsOfItsSetUp) {
  obj().story = [&] {
    if (orvik_event()) make("old", 0);
    if (orvik_event()) {
      orvik_scene_destroy(all, trans_fade, 0.51);
      orvik_scene_modify_pos(all, 500, 500, 0, 1, 0, 0.51);
      orvik_scene_create("late", spr, 10, 20, 0, 0, 0, trans_fade, 0.51);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(32);
  EXPECT_EQ(event(), 2);
  EXPECT_LT(row_of("old"), 0);
  ASSERT_GE(row_of("late"), 0);
  EXPECT_EQ(at("late", col::x), 10);
  EXPECT_EQ(at("late", col::trans_alpha_cur), 1);
}

// An action has to keep hold of its own row, not look its id up again. After 31 frames the destroy
// has removed the old row, while the create of 1.01 is still running and keeps the story in event
// 1 until its 61st frame.
TEST_F(SceneActions, ADestroyFollowsItsRowPastANewRowOfTheSameId) {
  obj().story = [&] {
    if (orvik_event()) make("bg", 0);
    if (orvik_event()) {
      orvik_scene_destroy("bg", trans_fade, 0.51);
      // Deeper, so it sorts first and is the first row named "bg" from now on.
      orvik_scene_create("bg", spr2, 0, 0, 10, 0, 0, trans_fade, 1.01);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(32);
  ASSERT_EQ(rows(scenes()), 1);
  EXPECT_EQ(at("bg", col::sprite), spr2);
  EXPECT_EQ(event(), 1);
  run(30);
  EXPECT_EQ(event(), 2);
  ASSERT_EQ(rows(scenes()), 1);
  EXPECT_EQ(at("bg", col::trans_alpha_cur), 1);
}

TEST_F(SceneActions, AnActionWhoseRowIsDeletedStillCompletesOnce) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 0);
      make("b", 1);
    }
    // The first three actions would last 30 seconds, but their rows are taken away under them: "b"
    // at once, "a" and "c" after 0.51. They must then count as complete, or the event would not
    // end, and must not touch a missing row, which the error count would show.
    if (orvik_event()) {
      orvik_scene_modify_pos("a", 9, 9, 0, 1, 0, 30);
      orvik_scene_replace("b", spr2, 30);
      orvik_scene_create("c", spr, 0, 0, 0, 0, 0, trans_fade, 30);
      orvik_scene_destroy("b", -4, 0);
      orvik_scene_destroy(all, trans_fade, 0.51);
    }
    if (orvik_event()) stage_test::hold();
  };
  platform::log_reset();
  // One step for event 0, 31 for the 0.51 destroy, and one more in which actions listed before
  // that destroy can find their rows gone.
  run(33);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(rows(scenes()), 0);
  EXPECT_EQ(platform::log_error_count(), 0) << platform::log_last_error();
}

class SceneModify : public SceneActions {};

// A negative duration behaves like zero, even one as small as -0.001, so no division by it may
// reach the values. The single scale argument sets both xscale and yscale.
TEST_F(SceneModify, DurationsOfZeroOrLessApplyAtOnce) {
  for (double d : {0.0, -1.0, -0.001}) {
    obj().story = [&] {
      if (orvik_event()) make("a", 0);
      if (orvik_event()) orvik_scene_modify_pos("a", 50, 60, 3, 2, 45, d);
      if (orvik_event()) stage_test::hold();
    };
    run(2);
    EXPECT_EQ(event(), 2) << d;
    EXPECT_EQ(at("a", col::x), 50);
    EXPECT_EQ(at("a", col::y), 60);
    EXPECT_EQ(at("a", col::z), 3);
    EXPECT_EQ(at("a", col::xscale), 2);
    EXPECT_EQ(at("a", col::yscale), 2);
    EXPECT_EQ(at("a", col::rot), 45);
    restart_object();
  }
}

// Moving both scenes to z -7 makes their depths equal, and the order a, b must survive. Moving "b"
// alone to z 10 sorts the rows again and puts it first, since 10 is greater than -7.
TEST_F(SceneModify, AllKeepsTheRowOrderAndANameSortsAgain) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 5);
      make("b", 0);
    }
    if (orvik_event()) orvik_scene_modify_pos(all, 0, 0, -7, 1, 0, 0);
    if (orvik_event()) orvik_scene_modify_pos("b", 0, 0, 10, 1, 0, 0);
  };
  run(2);
  EXPECT_EQ(row_of("a"), 0);
  EXPECT_EQ(row_of("b"), 1);
  EXPECT_EQ(at("a", col::z), -7);
  EXPECT_EQ(at("b", col::z), -7);
  run(1);
  EXPECT_EQ(row_of("b"), 0);
}

// ease_back_out runs past its target before it settles. That is wanted for alpha, which dips below
// 0.5, but a packed colour would break: a channel pushed below 0 or above 255 would spill into its
// neighbour. The colours therefore have to stay between start and target.
TEST_F(SceneModify, OvershootingEaseCarriesNumbersButNeverColours) {
  const double red = 255, blue = 16711680;
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) orvik_scene_modify_style("a", red, red, blue, blue, 0.5, 1.01, ease_back_out);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  double lowest_alpha = 1;
  for (int i = 0; i < 61; ++i) {
    run(1);
    lowest_alpha = std::min(lowest_alpha, at("a", col::alpha));
    // Relies on col1 to col4 being consecutive columns.
    for (int c = col::col1; c <= col::col4; ++c) {
      auto v = static_cast<long long>(at("a", c));
      double target = c <= col::col2 ? red : blue;
      auto t = static_cast<long long>(target);
      // The channels are checked one at a time, starting from white. For the target 255 (0x0000FF)
      // the low byte must stay at exactly 255, while the other two may only lie between 255 and 0.
      for (int shift : {0, 8, 16}) {
        long long got = (v >> shift) & 0xFF, from = 0xFF, to = (t >> shift) & 0xFF;
        EXPECT_GE(got, std::min(from, to));
        EXPECT_LE(got, std::max(from, to));
      }
    }
    // The base colours keep their old value during the tween and take the target on the last step,
    // which is i = 60, the 61st frame.
    if (i < 60) {
      EXPECT_EQ(at("a", col::anim_base_col1), 0);
    }
  }
  EXPECT_LT(lowest_alpha, 0.5);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::alpha), 0.5);
  EXPECT_EQ(at("a", col::col1), red);
  EXPECT_EQ(at("a", col::col4), blue);
  EXPECT_EQ(at("a", col::anim_base_col1), red);
  EXPECT_EQ(at("a", col::anim_base_col3), blue);
}

// The final values are compared exactly, not with a tolerance: the last step has to write the
// targets themselves instead of the eased result, which could be off by a rounding error.
TEST_F(SceneModify, AllWithBounceEndsExactlyOnTheTargets) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 0);
      make("b", 1);
      make("c", 2);
    }
    if (orvik_event())
      orvik_scene_modify_ext(all, 10, 20, 3, 1.5, 0.5, 33, 255, 255, 255, 255, 0.25, 0.51, ease_bounce_out);
    if (orvik_event()) stage_test::hold();
  };
  run(32);
  EXPECT_EQ(event(), 2);
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_EQ(at(id, col::x), 10);
    EXPECT_EQ(at(id, col::y), 20);
    EXPECT_EQ(at(id, col::xscale), 1.5);
    EXPECT_EQ(at(id, col::yscale), 0.5);
    EXPECT_EQ(at(id, col::rot), 33);
    EXPECT_EQ(at(id, col::alpha), 0.25);
    EXPECT_EQ(at(id, col::col2), 255);
  }
}

// Both actions run on one row at once, one on the position and one on the style. If they shared a
// clock it would advance twice per step and both would end in about half the time; instead they
// are 30 frames in after 31 steps and end together on the 61st.
TEST_F(SceneModify, TwoModifiesOnOneRowEachKeepTheirOwnTime) {
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) {
      orvik_scene_modify_pos("a", 100, 0, 0, 1, 0, 1.01, ease_linear);
      orvik_scene_modify_style("a", 0, 0, 0, 0, 0, 1.01, ease_linear);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(31);
  EXPECT_NEAR(at("a", col::x), 100 * 30 * frame_time / 1.01, 1e-6);
  EXPECT_NEAR(at("a", col::alpha), 1 - 30 * frame_time / 1.01, 1e-6);
  EXPECT_EQ(event(), 1);
  run(30);
  EXPECT_EQ(event(), 1);
  run(1);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::x), 100);
  EXPECT_EQ(at("a", col::alpha), 0);
}

// With the skip flag set, durations of 50 seconds end on the step they start. Each change must
// land on its final state: the move on its target, the slide on offset 0 and the replace on full
// alpha.
TEST_F(SceneModify, TheSkipFlagFinishesEveryChangeAtOnce) {
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) {
      sys_action_skip(1);
      orvik_scene_modify_pos("a", 100, 0, 0, 1, 0, 50);
      orvik_scene_create("b", spr, 0, 0, 0, 0, 0, trans_slide_left, 50);
      orvik_scene_replace("a", spr2, 50);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::x), 100);
  EXPECT_EQ(at("b", col::trans_x_cur), 0);
  EXPECT_EQ(at("a", col::fade_alpha), 1);
}

// The 20 paused steps do not count towards the duration: 15 frames before the pause and 45 after
// it make 60, still too few for 1.01, and the next one completes the move.
TEST_F(SceneModify, APauseFreezesTheTween) {
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) orvik_scene_modify_pos("a", 100, 0, 0, 1, 0, 1.01, ease_linear);
    if (orvik_event()) stage_test::hold();
  };
  run(16);
  double x = at("a", col::x);
  ov_pause = 1;
  run(20);
  EXPECT_EQ(at("a", col::x), x);
  ov_pause = 0;
  run(45);
  EXPECT_EQ(event(), 1);
  run(1);
  EXPECT_EQ(event(), 2);
}

TEST_F(SceneModify, TheDirectSetter) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 5);
      make("b", 0);
    }
    if (orvik_event()) orvik_scene_modify_pos("b", 100, 0, 0, 1, 0, 1.01, ease_linear);
  };
  run(1);
  // The setter is called here outside the story, so the object is put in scope by hand.
  SelfScope scope(&obj());
  orvik_scene_modify_direct(all, 7, 8, -3, 2, 3, 4);
  EXPECT_EQ(row_of("a"), 0);
  for (const char* id : {"a", "b"}) {
    EXPECT_EQ(at(id, col::x), 7);
    EXPECT_EQ(at(id, col::z), -3);
    EXPECT_EQ(at(id, col::xscale), 2);
    EXPECT_EQ(at(id, col::yscale), 3);
    EXPECT_EQ(at(id, col::rot), 4);
    // No tween has started yet, so the setter changes the current values and leaves the stored
    // start alone.
    EXPECT_EQ(at(id, col::x_start), 0);
  }
  orvik_scene_modify_direct("nope", 1, 1, 1, 1, 1, 1);  // nothing to do
  // While a tween runs, the direct values become its new start.
  run(30);
  // The start becomes the x shown just before the call, not the 500 passed in, which the next step
  // overwrites. The elapsed time runs on. In numbers: the tween from 7 to 100 is at about 53 after
  // 30 frames; restarted from there, frame 31 gives about 53 + 47 * 0.51 = 77, and frame 61 still
  // ends on 100.
  double before = at("b", col::x);
  orvik_scene_modify_direct("b", 500, 0, -3, 1, 1, 0);
  EXPECT_EQ(at("b", col::x_start), before);
  run(1);
  EXPECT_NEAR(at("b", col::x), before + (100 - before) * 31 * frame_time / 1.01, 1e-6);
  run(30);
  EXPECT_EQ(at("b", col::x), 100);
}

class SceneReplace : public SceneActions {};

// Nothing was drawn, so there is no old picture to set aside. Sprite and size change at once,
// while the origin glides with the same easing as the alpha, from 10 to 4 in x, so that the image
// does not jump.
TEST_F(SceneReplace, AnUndrawnSceneFadesInItsNewSprite) {
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) orvik_scene_replace("a", spr2, 1.01, ease_sine_in_out);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  run(1);
  EXPECT_EQ(at("a", col::fade_surf), -1);
  EXPECT_EQ(at("a", col::sprite), spr2);
  EXPECT_EQ(at("a", col::width), 40);
  run(29);
  double t = interp(0, 1, 30 * frame_time / 1.01, ease_sine_in_out);
  EXPECT_NEAR(at("a", col::fade_alpha), t, 1e-9);
  EXPECT_NEAR(at("a", col::xorig), 10 + (4 - 10) * t, 1e-9);
  run(30);
  EXPECT_EQ(event(), 1);
  run(1);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::fade_alpha), 1);
  EXPECT_EQ(at("a", col::xorig), 4);
  EXPECT_EQ(at("a", col::yorig), 8);
}

TEST_F(SceneReplace, ADrawnSceneKeepsItsImageForTheFade) {
  namespace gfx = platform::gfx;
  obj().drawing = true;
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) orvik_scene_replace("a", spr2, 0.51);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // A plain scene is drawn from its sprite: no copy of it is made.
  EXPECT_FALSE(gfx::surface_exists(static_cast<int>(at("a", col::surf))));
  run(1);
  // The picture shown is kept as its sprite, with no copy either.
  EXPECT_EQ(at("a", col::scene::fade_sprite), spr);
  EXPECT_EQ(at("a", col::fade_surf), -1);
  run(31);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::scene::fade_sprite), -1);
}

TEST_F(SceneReplace, ATiledSceneBakesThePictureSetAsideWhenItNeedsASurface) {
  namespace gfx = platform::gfx;
  obj().drawing = true;
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) {
      // Set only now, after the scene was drawn untiled in the first frame. The picture set aside
      // is thus a single image and is baked at the old sprite's own size of 100 x 50, not at that
      // of the view.
      platform::grid_set(state().ds_scene, col::scene::tiled, 0, 1);
      orvik_scene_replace("a", spr2, 0.51);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  // The handle is kept because the column is reset to -1 at the end; only the handle can show that
  // the surface itself was freed.
  int fade = static_cast<int>(at("a", col::fade_surf));
  ASSERT_TRUE(gfx::surface_exists(fade));
  EXPECT_EQ(gfx::surface_get_width(fade), 100);
  EXPECT_EQ(gfx::surface_get_height(fade), 50);
  EXPECT_EQ(at("a", col::scene::fade_sprite), -1);
  run(31);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::fade_surf), -1);
  EXPECT_FALSE(gfx::surface_exists(fade));
}

TEST_F(SceneReplace, DurationZeroShowsTheNewSpriteAtOnce) {
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) orvik_scene_replace("a", spr2, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::fade_alpha), 1);
  EXPECT_EQ(at("a", col::xorig), 4);
  EXPECT_EQ(at("a", col::fade_surf), -1);
}

// Mode 1 scales the new sprite until it covers the view, so the larger of the two ratios applies
// to both axes. For a view of 1920 x 1080 that would be max(48, 13.5) = 48. The origin ends at the
// centre in x, 40 / 2 = 20, and at the far edge in y, 80.
TEST_F(SceneReplace, TheExtendedFormTweensTheScalingFactors) {
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) orvik_scene_replace_ext("a", spr2, orig_center, orig_end, 1, 1.01, ease_linear);
    if (orvik_event()) stage_test::hold();
  };
  run(31);
  double fill = std::max(dp_width / 40, dp_height / 80);
  EXPECT_NEAR(at("a", col::offset_xscale), 1 + (fill - 1) * 30 * frame_time / 1.01, 1e-6);
  run(31);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::offset_xscale), fill);
  EXPECT_EQ(at("a", col::offset_yscale), fill);
  EXPECT_EQ(at("a", col::xorig), 20);
  EXPECT_EQ(at("a", col::yorig), 80);
}

// Unlike destroy and modify, replace does not take `all` as every row. No scene has that name, so
// the action completes at once and "a" keeps its sprite.
TEST_F(SceneReplace, AllIsANameLikeAnyOther) {
  obj().story = [&] {
    if (orvik_event()) make("a", 0);
    if (orvik_event()) orvik_scene_replace(all, spr2, 5);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::sprite), spr);
}

TEST_F(SceneReplace, AJumpKeepsThePictureShownBeforeIt) {
  namespace gfx = platform::gfx;
  obj().drawing = true;
  int spr3 = solid_sprite(10, 10, 0x00FF00);
  bool jumped = false;
  obj().before = [&] {
    // The hook runs again on later steps, so the flag limits it to a single jump.
    if (state().event_current == 1 && !jumped) {
      jumped = true;
      orvik_goto(4);
    }
  };
  obj().story = [&] {
    if (orvik_event()) orvik_scene_create("a", spr2, 0, 0, 0, 0, 0, -4, 0);
    if (orvik_event()) stage_test::hold();
    if (orvik_event()) orvik_scene_replace("a", spr3, 1);
    if (orvik_event()) orvik_scene_replace("a", spr, 1);
    if (orvik_event()) orvik_scene_replace("a", spr3, 1);
  };
  run(3);
  // The jump passes over events 2 and 3, whose replaces put spr3 and then spr on the scene without
  // either being drawn. The fade of event 4 must start from spr2, the last picture on screen, and
  // not from spr, the last sprite assigned.
  ASSERT_TRUE(jumped);
  // The picture set aside is the one shown before the jump.
  EXPECT_EQ(at("a", col::scene::fade_sprite), spr2);
  EXPECT_EQ(at("a", col::sprite), spr3);
  EXPECT_LT(at("a", col::fade_alpha), 0.1);
}

}  // namespace
