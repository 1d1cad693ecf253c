// Choice blocks and their options on the `none` device: the life of a block Step by Step,
// the result and its map, keyboard and pointer choices, pause and fast-forward.
#include <cmath>

#include "choices_support.hpp"
#include "engine/core/code_actions.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/transitions.hpp"

namespace {

using namespace orvik;
using platform::Value;

// The story function is run again on each Step while its event lasts, so after_block is read over
// and over: it stays -1 while the block is open and takes the choice once the block has ended.
class Options : public choices_test::Choices {
 protected:
  // A block "q" of three options at z 0, 5 and 0 (rows "b", "a", "c"), held in event 0;
  // event 1 reads the choice and holds.
  void three_options(double entry = 0, double exit = 0, double x = 100, double y = 50) {
    // The parameters are captured by value because the story outlives this call; captured by
    // reference they would dangle by the time a Step runs it.
    obj().story = [=, this] {
      if (orvik_event()) {
        // The options are created inside this condition, which becomes true when they are due.
        // Created outside it, they would ignore the entry delay.
        if (orvik_option("q", x, y, entry, exit, blip, blip2)) {
          orvik_option_create("a", "Stay", idle, hover, select4, 0, 0, 0, font, 0xFFFFFF, -4, 0);
          orvik_option_create("b", "Leave", idle, hover, select4, 0, 100, 5, font, 0xFFFFFF, -4, 0);
          // With an empty caption and no hover or select sprite, this option covers the bare case,
          // including the backlog's rule for options without text.
          orvik_option_create("c", "", idle, -1, -1, 0, 200, 0, font, 0xFFFFFF, -4, 0);
        }
        // The argument 0 reads the choice without forgetting it, so the tests can still find it in
        // the state afterwards.
        after_block = orvik_get_option(0);
      }
      if (orvik_event()) stage_test::hold();
    };
  }
  template <class F>
  void as_object(F f) {
    SelfScope scope(&obj());
    f();
  }
  Value after_block = -1;
};

TEST_F(Options, ABlockCreatesItsOptionsWhenTheEntryDelayEndsAndHoldsUntilTheyLeave) {
  three_options(0.1, 0.05);
  // At 60 Steps a second the entry delay of 0.1 s takes six Steps: after five there are no rows
  // yet, and the sixth creates all three at once.
  run(5);  // the delay has not run out
  EXPECT_EQ(rows(options()), 0);
  EXPECT_EQ(state().event_exit, 1);
  run(1);
  ASSERT_EQ(rows(options()), 3);
  EXPECT_EQ(state().option_count, 3);
  EXPECT_EQ(state().option_exit, 0);
  // Sorted by z, largest first; ordinals keep the call order.
  EXPECT_EQ(option_row("b"), 0);
  EXPECT_EQ(cell(options(), col::ui::ordinal, option_row("a")), 1);
  EXPECT_EQ(cell(options(), col::ui::ordinal, option_row("b")), 2);
  EXPECT_EQ(cell(options(), col::ui::ordinal, option_row("c")), 3);
  EXPECT_EQ(state().option_x, 100);
  run(30);
  EXPECT_EQ(event(), 0);  // no time limit
  // Selecting records the result at once, but the story still reads -1: the choice becomes
  // available when the block ends, after the exit delay and the options' exits.
  as_object([] { orvik_do_option_select("a"); });
  EXPECT_EQ(state().option_result, Value("a"));
  EXPECT_EQ(after_block, Value(-1));
  run(2);  // the exit delay of 0.05 s runs out in the third Step
  EXPECT_EQ(rows(options()), 3);
  run(1);  // the exits (no transition) end on that Step
  EXPECT_EQ(rows(options()), 0);
  EXPECT_EQ(event(), 0);
  run(1);  // the block ends, stores the choice and lets the event advance
  EXPECT_EQ(after_block, Value("a"));
  EXPECT_EQ(platform::map_find(ds_option_result, "q"), Value("a"));
  EXPECT_EQ(event(), 1);
}

TEST_F(Options, LeavingOptionsQueueTheirBacklogLinesInCallOrder) {
  orvik_log_init(10);
  three_options();
  run(1);
  as_object([] { orvik_do_option_select("b"); });
  run(1);  // the exits end: their lines wait in the queue
  ASSERT_EQ(rows(options()), 0);
  ASSERT_TRUE(platform::grid_exists(sys_queue_log));
  ASSERT_EQ(platform::grid_height(sys_queue_log), 2);  // "c" has no caption
  // The table holds "b" first because of its z of 5, yet the lines are numbered by ordinal: "Stay"
  // was created first and is 1, "Leave" is 2 and carries the mark of the chosen option.
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qdata, 0), Value("   1) Stay"));
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qdata, 1), Value("   2) (*) Leave"));
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qcol1, 1), Value(0xFFFFFF));
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qfont, 1), Value(font));
  run(1);
  EXPECT_EQ(event(), 1);
  // The two queued lines end up in one backlog entry, so the count is 1 and not 2.
  EXPECT_EQ(orvik_log_count(), 1);  // committed with the step
}

TEST_F(Options, TheCaptionSurfaceIsMadeOnceAndAgainWhenLostButNotAtLevelTwo) {
  three_options();
  run(2);
  // The handle is kept to tell reuse from re-creation: an unchanged value after another Step means
  // that the surface was not made again.
  int surf = static_cast<int>(cell(options(), col::surf, option_row("a")));
  ASSERT_TRUE(platform::gfx::surface_exists(surf));
  EXPECT_EQ(platform::gfx::surface_get_width(surf), 200);
  run(1);
  EXPECT_EQ(cell(options(), col::surf, option_row("a")), surf);
  // Surfaces can be lost at any time on a real device, so the stored handle alone proves nothing.
  // The next Step has to notice the loss and make a new surface.
  platform::gfx::surface_force_loss_all();
  run(1);
  EXPECT_TRUE(platform::gfx::surface_exists(static_cast<int>(cell(options(), col::surf, option_row("a")))));
  restart_object();
  // At this level the handle cell keeps its -1, but the option still gets its idle state: skipping
  // the surface must not skip the rest of the option's update.
  ov_renderlevel = 2;
  three_options();
  run(2);
  EXPECT_EQ(cell(options(), col::surf, option_row("a")), -1);
  EXPECT_EQ(cell(options(), col::ui::ui_state, option_row("a")), ui_state_idle);
  ov_renderlevel = 0;
}

TEST_F(Options, AZeroEntryDelayCreatesTheOptionsOnTheFirstStep) {
  three_options(0, 0);
  run(1);
  EXPECT_EQ(rows(options()), 3);
}

TEST_F(Options, AFinishedBlockDoesNotStartAgainOnceItsChoiceIsRead) {
  int body_runs = 0;
  obj().story = [&, this] {
    if (orvik_event()) {
      if (orvik_option("q", 0, 0, 0, 0.5, -1, -1)) {
        ++body_runs;
        orvik_option_create("a", "A", idle, -1, -1, 0, 0, 0, font, 0xFFFFFF, -4, 0);
      }
      // The form without arguments forgets the choice after reading it, so the following Step
      // reads -1 again. This is the situation in which a finished block might be taken for one
      // that has not started.
      after_block = orvik_get_option();
      // Holding keeps the story in event 0, so orvik_option is called again on the Steps after the
      // block has ended.
      stage_test::hold();
    }
  };
  run(1);
  as_object([] { orvik_do_option_select("a"); });
  run(40);
  // Forty Steps are more than the 30 of the 0.5 s exit delay, so the block is over here. Any later
  // growth of the count would be a restart.
  int ended_at = body_runs;
  run(40);
  EXPECT_EQ(body_runs, ended_at);
  EXPECT_EQ(after_block, Value(-1));  // read once, then forgotten
  EXPECT_EQ(rows(options()), 0);
  EXPECT_EQ(state().option_pause, 0);
  EXPECT_EQ(platform::map_find(ds_option_result, "q"), Value("a"));
}

TEST_F(Options, GetOptionFormsAndTheirClearing) {
  three_options();
  run(1);
  as_object([] { orvik_do_option_select("b"); });
  // Both delays are 0, so four Steps are enough for the exits, the end of the block and the move
  // to event 1.
  run(4);
  ASSERT_EQ(event(), 1);
  struct Case {
    int form;  // 0 (), 1 (0), 2 ("q"), 3 ("q", 0), 4 ("zz")
    Value returns;
    bool kept;
  };
  // The order matters: the two forms with a 0 leave the result in place for the next case, form 2
  // returns "b" and clears it, and form 0 then finds nothing and returns -1.
  for (Case c : {Case{1, "b", true}, Case{3, "b", true}, Case{2, "b", false}, Case{0, -1, false}}) {
    Value got;
    as_object([&] {
      if (c.form == 0) got = orvik_get_option();
      if (c.form == 1) got = orvik_get_option(0);
      if (c.form == 2) got = orvik_get_option("q");
      if (c.form == 3) got = orvik_get_option("q", 0);
    });
    EXPECT_EQ(got, c.returns) << c.form;
    EXPECT_EQ(state().option_result, c.kept ? Value("b") : Value(-1)) << c.form;
  }
  Value missing;
  as_object([&] { missing = orvik_get_option("zz"); });
  EXPECT_EQ(missing, Value(-1));
  // The map entry is separate from option_result, which the loop has already seen cleared, and
  // this call removes it.
  as_object([] { orvik_option_clear("q"); });
  EXPECT_FALSE(platform::map_has(ds_option_result, "q"));
}

TEST_F(Options, BeforeAnyBlockHasOpenedTheStoredChoicesAreNotAnswered) {
  // The map is filled by hand while no block has been opened on this object. Reading must then
  // answer -1 in spite of the stored "a", and clearing must leave the entry where it is.
  ds_option_result = platform::map_create();
  platform::map_replace(ds_option_result, "q", "a");
  Value got;
  as_object([&] {
    got = orvik_get_option("q");
    orvik_option_clear("q");
  });
  EXPECT_EQ(got, Value(-1));
  EXPECT_TRUE(platform::map_has(ds_option_result, "q"));
}

TEST_F(Options, KeyboardNavigationWrapsBothWays) {
  struct Case {
    Value start;
    double dir;
    Value lands;
  };
  // Rows in table order: b (z 5), a, c.
  for (Case c : {Case{-1, 1, "b"}, Case{-1, -1, "c"}, Case{-1, 2, "a"}, Case{-1, -2, "a"}, Case{"c", 1, "b"},
                 Case{"b", -1, "c"}, Case{"a", 4, "c"}}) {
    three_options();
    run(1);
    state().option_hover = c.start;
    // Sounds are silenced before the move so that the single blip counted below belongs to this
    // case.
    stop_sounds();
    as_object([&] { orvik_do_option_nav(c.dir); });
    EXPECT_EQ(state().option_hover, c.lands) << c.start.to_string() << " " << c.dir;
    EXPECT_EQ(playing(blip), 1);
    restart_object();
  }
}

TEST_F(Options, KeyboardInputIsIgnoredWhilePausedPressedOrChosen) {
  three_options();
  run(1);
  // An active option stands for a press under way, during which the keyboard must not move the
  // highlight.
  state().option_active = "a";
  as_object([] { orvik_do_option_nav(1); });
  EXPECT_EQ(state().option_hover, Value(-1));
  // Cleared so that the pause is the sole reason for the refusals that follow.
  state().option_active = -1;
  ov_pause = 1;
  as_object([] {
    orvik_do_option_nav(1);
    orvik_do_option_select("a");
  });
  EXPECT_EQ(state().option_hover, Value(-1));
  EXPECT_EQ(state().option_result, Value(-1));
  ov_pause = 0;
  as_object([] { orvik_do_option_select("x"); });  // no such option
  EXPECT_EQ(state().option_result, Value(-1));
  as_object([] {
    orvik_do_option_nav(1);
    orvik_do_option_select("c");  // chosen although "b" was hovered
    orvik_do_option_select("a");  // once chosen, further selects are ignored
  });
  EXPECT_EQ(state().option_result, Value("c"));
}

TEST_F(Options, ThePointerHoversOnlyWhenItMovesAndChoosesOnAReleaseOverThePress) {
  point(150, 70);  // over "a" at (100, 50) before the options exist
  // This Step runs before the story exists, so the pointer's arrival is already past when the
  // options appear and the later Steps see it at rest.
  run(1);
  three_options(0, 0, 100, 50);
  run(1);
  ASSERT_EQ(rows(options()), 3);
  run(1);
  EXPECT_EQ(state().option_hover, Value(-1));  // created under a resting pointer
  point(151, 70);
  run(1);
  EXPECT_EQ(state().option_hover, Value("a"));
  EXPECT_EQ(state().mouse_hover, 1);
  click();
  run(1);
  EXPECT_EQ(state().option_active, Value("a"));
  EXPECT_EQ(cell(options(), col::ui::ui_state, option_row("a")), ui_state_select);
  // Option "b" lies 100 below "a", covering y 150 to 199, so the pointer has left the pressed
  // option before the release.
  point(150, 170);  // over "b"
  run(1);
  unclick();
  run(1);  // released over another option: cancelled
  EXPECT_EQ(state().option_result, Value(-1));
  EXPECT_EQ(state().option_active, Value(-1));
  EXPECT_EQ(state().option_hover, Value(-1));
  // The cancelled release also dropped the hover, so the pointer has to move again, if by one
  // pixel, before "b" can be hovered and pressed.
  point(150, 171);
  run(1);
  click();
  run(1);
  unclick();
  run(1);
  EXPECT_EQ(state().option_result, Value("b"));
}

TEST_F(Options, HitBoxEdgesCountAsInside) {
  struct Case {
    double x, y;
    bool inside;
  };
  // Option "a" at (100, 50), 200 x 50, bounding box 0..199 x 0..49.
  for (Case c : {Case{100, 50, true}, Case{299, 99, true}, Case{299.5, 99, false}, Case{99.5, 60, false}}) {
    three_options(0, 0, 100, 50);
    run(1);
    point(c.x, c.y);
    run(1);
    EXPECT_EQ(state().option_hover == Value("a"), c.inside) << c.x << " " << c.y;
    // The pointer is parked far away for one Step, so that the next case has it moving onto the
    // option and not resting there when it is created.
    point(-500, -500);
    run(1);
    restart_object();
  }
}

TEST_F(Options, PausingDropsHoverAndStopsTheBlock) {
  three_options(0, 0.5);
  run(1);
  point(150, 70);
  run(1);
  ASSERT_EQ(state().option_hover, Value("a"));
  ov_pause = 1;
  run(1);
  EXPECT_EQ(state().option_hover, Value(-1));
  as_object([] { orvik_do_option_select("a"); });
  EXPECT_EQ(state().option_result, Value(-1));
  ov_pause = 0;
  // The choice is made between two pauses with no Step in between, so the whole exit delay of 0.5
  // s is still ahead when the block stops again.
  as_object([] { orvik_do_option_select("a"); });
  ov_pause = 1;
  // Sixty Steps are twice the exit delay, so a timer that ran on during the pause would be well
  // past its end.
  run(60);
  EXPECT_NEAR(state().option_pause, 0.5, 1e-12);  // the exit delay stands still
  ov_pause = 0;
  run(32);
  EXPECT_EQ(rows(options()), 0);
}

TEST_F(Options, AJumpDiscardsTheBlockWithoutAChoice) {
  obj().story = [this] {
    if (orvik_event()) {
      if (orvik_option("q", 0, 0, 0, 0, -1, -1))
        orvik_option_create("a", "A", idle, -1, -1, 0, 0, 0, font, 0xFFFFFF, -4, 0);
      after_block = orvik_get_option(0);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  ASSERT_EQ(rows(options()), 1);
  // No Step runs between the choice and the jump, so the block never reaches its end, which is
  // where the choice would be stored in the map.
  as_object([] { orvik_do_option_select("a"); });
  as_object([] { orvik_goto(0); });  // backward: the story is replayed from event 0
  run(1);
  as_object([] { orvik_goto(1); });
  run(1);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(rows(options()), 0);
  EXPECT_EQ(state().option_exit, 1);
  EXPECT_EQ(after_block, Value(-1));
  // The map may not exist at all at this point, so its existence is tested before the key is
  // looked up.
  EXPECT_FALSE(platform::map_exists(ds_option_result) && platform::map_has(ds_option_result, "q"));
}

TEST_F(Options, CreateFormsWriteTheirTargetsAndHighlightDurations) {
  obj().story = [this] {
    if (orvik_event() && orvik_option("q", 0, 0, 0, 0, -1, -1)) {
      orvik_option_create("plain", "P", idle, hover, select4, 10, 20, 0, font, 0x00FF00, -4, 0);
      orvik_option_create("nosel", "N", idle, hover, -1, 10, 20, 0, font, 0x00FF00, -4, 0);
      orvik_option_create_transformed("tr", "T", idle, hover, select4, 10, 20, 0, font, 1, 5, -5, 1.2, 2, 7,
                                      -7, 0.9, 3, 0, -4, 0);
      orvik_option_create_ext("ext", "E", idle, hover, select4, orig_center, orig_end, 10, 20, 0, 30, -1, -4,
                              font, 1, -4, -4, 0, 0);
    }
  };
  run(1);
  // Rows are looked up by id because the table is sorted by z and a row number need not match the
  // creation order.
  auto at = [&](const char* id, int column) { return cell(options(), column, option_row(id)); };
  EXPECT_NEAR(at("plain", col::ui::state_duration), 4 * state().time_target, 1e-12);
  EXPECT_NEAR(at("nosel", col::ui::state_duration), state().time_target, 1e-12);
  // The highlight duration was passed as 0 and is kept as 0.01, so the stored duration is not
  // zero.
  EXPECT_EQ(at("tr", col::ui::state_duration), 0.01);
  EXPECT_EQ(at("plain", col::ui::hover_col), 0x00FF00);
  // The hover and select positions are given as offsets and stored as absolute targets: 10 + 5 is
  // 15 for x, 20 - 5 is 15 for y, and 10 + 7 is 17 for the select x.
  EXPECT_EQ(at("tr", col::ui::hover_x), 15);
  EXPECT_EQ(at("tr", col::ui::hover_y), 15);
  EXPECT_EQ(at("tr", col::ui::hover_xscale), 1.2);
  EXPECT_EQ(at("tr", col::ui::select_x), 17);
  EXPECT_EQ(at("tr", col::ui::select_col), 3);
  EXPECT_EQ(at("ext", col::xorig), 100);
  EXPECT_EQ(at("ext", col::yorig), 50);
  // A text y of -1 centres the caption on both axes.
  double w = platform::gfx::string_width_font(font, "E"), h = platform::gfx::string_height_font(font, "E");
  // The text x of 30 has no effect here: half the width of 200 and half the height of 50 give the
  // centre, from which half the text's size is taken.
  EXPECT_DOUBLE_EQ(at("ext", col::ui::caption_x), 100 - w / 2);
  EXPECT_DOUBLE_EQ(at("ext", col::ui::caption_y), 25 - h / 2);
}

TEST_F(Options, AChoiceStopsTheEntryAndTheExitStartsFromRest) {
  obj().story = [this] {
    if (orvik_event() && orvik_option("q", 0, 0, 0, 0.2, -1, -1))
      orvik_option_create("a", "A", idle, -1, -1, 0, 0, 0, font, 0xFFFFFF, trans_slide_left, 1);
  };
  run(10);
  double x_entry = cell(options(), col::trans_x_cur, 0);
  // Ten Steps into a one-second slide the offset must not be zero yet; otherwise the later
  // comparison would hold even if nothing had been stopped.
  ASSERT_NE(x_entry, 0);
  as_object([] { orvik_do_option_select("a"); });
  run(5);
  EXPECT_EQ(cell(options(), col::trans_x_cur, 0), x_entry);  // the entry stopped
  // The exit delay of 0.2 s is 12 Steps. Five of them showed the option standing still, and eight
  // more bring the total to 13, past the start of the exit.
  run(8);
  EXPECT_EQ(cell(options(), col::trans_exit, 0), 1);
}

}  // namespace

namespace {

// The code action sits behind the block in the same event and depends on its choice, so the count
// of its runs shows whether a discarded or paused block wrongly let the story go on.
class ShownBlock : public Options {
 protected:
  // Event 0 passes at once, event 1 shows block "q" and runs a code action after it, event
  // 2 holds.
  void story() {
    obj().story = [this] {
      if (orvik_event()) {
      }
      if (orvik_event()) {
        if (orvik_option("q", 0, 0, 0, 0, -1, -1)) {
          orvik_option_create("a", "A", idle, -1, -1, 0, 0, 0, font, 0xFFFFFF, -4, 0);
          orvik_option_create("b", "B", idle, -1, -1, 0, 100, 0, font, 0xFFFFFF, -4, 0);
        }
        if (orvik_code_execute()) {
          code_runs += 1;
          // The choice is read with 0 and so stays stored; the value tells a branch taken on a
          // real choice from one taken on -1.
          code_saw = orvik_get_option(0);
        }
      }
      if (orvik_event()) stage_test::hold();
    };
    run(3);
    ASSERT_EQ(event(), 1);
    ASSERT_EQ(rows(options()), 2);
  }
  // Back to the block by a replay from event 0.
  void again() {
    as_object([this] { orvik_goto(0, obj(), 1); });
    run(3);
    // The count is reset after the replay, so that runs from before the block was shown again are
    // not charged to the jump under test.
    code_runs = 0;
    ASSERT_EQ(event(), 1);
    ASSERT_EQ(rows(options()), 2);
  }
  int code_runs = 0;
  Value code_saw = -1;
};

TEST_F(ShownBlock, AnyJumpAwayFromItDiscardsIt) {
  struct Case {
    const char* what;
    double target, perform;
    int event;  // where the story stands a Step after the jump
  };
  const Case cases[] = {
      {"backward, not performed", 0, 0, 1},  // event 0 passes and the block opens anew
      {"backward, performed", 0, 1, 1},
      {"forward, not performed", 2, 0, 2},
      {"forward, performed", 2, 1, 2},
  };
  story();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a block on screen, and the previous jump has just discarded it or left the
    // event.
    again();
    as_object([&] { orvik_goto(c.target, obj(), c.perform); });
    run(1);
    EXPECT_EQ(event(), c.event);
    // One Step after the jump there are no options even in the backward cases: the story is back
    // in event 1, but the block has not created its rows again yet.
    EXPECT_EQ(state().option_count, 0);
    EXPECT_EQ(rows(options()), 0);
    EXPECT_EQ(code_runs, 0);
  }
}

TEST_F(ShownBlock, PausedStepsHoldTheActionsAfterIt) {
  story();
  ov_pause = 1;
  run(5);
  EXPECT_EQ(code_runs, 0);  // it would read no choice and lose its branch
  ov_pause = 0;
  as_object([] { orvik_do_option_select("b"); });
  // The loop stops at the first run of the action and gives up after ten Steps, so the test does
  // not fix the exact Step and cannot hang.
  for (int i = 0; i < 10 && code_runs == 0; ++i) run(1);
  EXPECT_EQ(code_runs, 1);
  EXPECT_EQ(code_saw, Value("b"));
}

}  // namespace
