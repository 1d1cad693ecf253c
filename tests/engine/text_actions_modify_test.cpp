// Modify actions of texts (and the label twin's differences) on the `none` device: timing,
// overlapping changes, the shadow and outline rules, saved styles and backlog updates.
#include <string>

#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "engine/motion/easing.hpp"
#include "engine/text/label_actions.hpp"
#include "engine/text/label_modify.hpp"
#include "engine/text/style.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/text_modify.hpp"
#include "text_actions_story.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace tc = col::text;
using text_story::hold;

class TextModify : public text_story::TextStoryTest {
 protected:
  // Event 0 creates "txt" (speaker Ada, shadow 255), event 1 runs `change`, event 2 holds.
  void story(std::function<void()> change) {
    // `change` is copied into the story and so outlives this call, but what it captures by
    // reference must live in the test until the last step. It runs once per step for as long as
    // event 1 lasts.
    obj().story = [this, change] {
      if (orvik_event()) {
        orvik_text_create("txt", "Ada", "Hello", 100, 100, 0, 800, -1, -1, -4, 0);
        orvik_text_modify_style("txt", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 255, -4, 1, 0);
      }
      if (orvik_event()) change();
      if (orvik_event()) hold();
    };
    // With these two settings event 0 completes without a click. The loop below then stops with
    // event 1 reached but `change` not yet run, so a test's next run(1) is the first step of its
    // change; the frame limit ends the wait if the event never completes.
    ov_text_auto = 1;
    ov_speed_text = 0;
    while (event() < 1 && harness().frame() < 100) run(1);
  }
  void TearDown() override {
    // Both settings are globals that outlast the stage, so they are put back for the tests that
    // follow.
    ov_text_auto = 0;
    ov_speed_text = 25;
    TextStoryTest::TearDown();
  }
  double cell(int column) { return text_cell("txt", column); }
};

TEST_F(TextModify, ANoneShadowGoesOnTheFirstStepWhileColoursTween) {
  bool redraws = true;
  story([&] {
    orvik_text_modify_style("txt", 0, 0, 0, 0, -4, 0x00FF00, 0.5, 1, ease_linear);
    // Checked inside the event, right after the change has acted; a single step without a full
    // redraw turns the flag false for good.
    redraws = redraws && cell(tc::char_redraw) == cell(tc::char_index);
  });
  run(1);
  EXPECT_EQ(cell(tc::shadow), -4);  // at once, not at the end
  double c = cell(col::col1);
  EXPECT_GT(c, 0);
  EXPECT_LT(c, 0xFFFFFF);
  // An outline the text did not have blends in from black.
  double outline = cell(tc::outline);
  EXPECT_GT(outline, 0);
  EXPECT_LT(outline, 0x00FF00);
  // Only the green byte may rise on the way from black to 0x00FF00. After one step of a linear
  // second it is about 255 x 0.016667, or 4.
  EXPECT_EQ(static_cast<int>(outline) & 0xFF00FF, 0);
  run(70);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(cell(col::col1), 0);
  EXPECT_EQ(cell(col::alpha), 0.5);
  EXPECT_EQ(cell(tc::outline), 0x00FF00);
  EXPECT_TRUE(redraws);  // every step typed the text again in the colours of the moment
}

TEST_F(TextModify, DurationsOfZeroOrLessApplyInTheFirstStep) {
  for (double duration : {0.0, -1.0}) {
    SCOPED_TRACE(duration);
    // Counts how often event 1 runs: a second run would mean that the change had waited for
    // another step.
    int steps = 0;
    story([&] {
      ++steps;
      orvik_text_modify_pos("txt", 300, 200, 5, 2, 45, duration);
    });
    run(3);
    EXPECT_EQ(event(), 2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(cell(col::x), 300);
    EXPECT_EQ(cell(col::xscale), 2);
    EXPECT_EQ(cell(col::rot), 45);
    EXPECT_EQ(cell(col::z), 5);
    restart();
  }
}

TEST_F(TextModify, TwoTimedChangesOnOneRowEachCompleteOnce) {
  // Both changes belong to one event, which lasts until the longer one ends. The style needs 12
  // steps (0.200004 s) and the move 30 (0.50001 s), so after 15 steps the colours are final while
  // x is still on its way.
  story([] {
    orvik_text_modify_pos("txt", 400, 100, 0, 1, 0, 0.5);
    orvik_text_modify_style("txt", 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, -1, -1, 1, 0.2);
  });
  run(15);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(cell(col::col2), 0xFF0000);  // the shorter change is done
  EXPECT_LT(cell(col::x), 400);
  run(30);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(cell(col::x), 400);
}

TEST_F(TextModify, AnOvershootingEaseCarriesNumbersButNotColoursPastTheTarget) {
  double max_x = 0;
  int max_red = 0;
  story([&] {
    orvik_text_modify_ext("txt", 200, 100, 0, 1, 1, 0, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, -1, -1, 1, 0.5,
                          ease_back_out);
    // The peak has to be sampled in each step, because x is back on its target of 200 by the time
    // the event ends.
    max_x = std::max(max_x, cell(col::x));
    max_red = std::max(max_red, static_cast<int>(cell(col::col1)) & 0xFF);
  });
  run(40);
  EXPECT_EQ(event(), 2);
  EXPECT_GT(max_x, 200);
  EXPECT_LE(max_red, 255);
  // Green and blue run from 255 to 0. In a packed colour a channel pushed below 0 would spoil its
  // neighbours, so the overshoot must stop at the channel's limits.
  EXPECT_EQ(static_cast<int>(cell(col::col1)) & 0xFFFF00, 0);  // green and blue went, not past 0
  EXPECT_EQ(cell(col::x), 200);
}

TEST_F(TextModify, AllEndsEveryRowOnItsTargetAndKeepsTheirOrder) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("a", "", "A", 0, 0, 3, 800, -1, -1, -4, 0);
      orvik_text_create("b", "", "B", 50, 0, 2, 800, -1, -1, -4, 0);
      orvik_text_create("c", "", "C", 90, 0, 1, 800, -1, -1, -4, 0);
    }
    // All three rows end on z 7. Equal z must not reshuffle them, so the order given by the first
    // z values 3, 2 and 1 still stands.
    if (orvik_event()) orvik_text_modify_pos(all, 10, 20, 7, 1.5, 0, 0.2);
    if (orvik_event()) hold();
  };
  ov_text_auto = 1;
  ov_speed_text = 0;
  run(30);
  ASSERT_EQ(event(), 2);
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_EQ(text_cell(id, col::x), 10);
    EXPECT_EQ(text_cell(id, col::yscale), 1.5);
    EXPECT_EQ(text_cell(id, col::z), 7);
  }
  EXPECT_EQ(row_of(texts(), "a"), 0);
  EXPECT_EQ(row_of(texts(), "c"), 2);
}

TEST_F(TextModify, TheStyleIsSavedUnderTheSpeakerForLaterTexts) {
  story([] {
    // The change comes first in the block, so its style is already stored under "Ada" when the
    // next text asks for style_saved. A shadow of 0 is a real colour here, unlike -4, which means
    // none.
    orvik_text_modify_style("txt", 0x112233, 0x112233, 0x445566, 0x445566, 0, 0, 1, 0);
    orvik_text_create("later", "Ada", "Again", 0, 300, 0, 800, -1, style_saved, -4, 0);
  });
  run(5);
  EXPECT_EQ(text_cell("later", col::col3), 0x445566);
  EXPECT_EQ(text_cell("later", tc::shadow), 0);
}

TEST_F(TextModify, AStyleChangeRestylesTheSpeakersRecordOfTheSameStep) {
  orvik_log_init(50);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("txt", "Ada", "Hello", 100, 100, 0, 800, -1, -1, -4, 0);
      // Creation and restyling share one step, and the backlog must end with a single record that
      // carries the new colours, not one for each action.
      orvik_text_modify_style("txt", 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0, -4, 1, 0);
    }
    if (orvik_event()) hold();
  };
  ov_text_auto = 1;
  ov_speed_text = 0;
  run(10);
  ASSERT_EQ(event(), 1);
  ASSERT_EQ(orvik_log_count(), 1);
  // The log row does not hold the texts itself: its cell holds the handle of a nested grid with
  // one text per row.
  auto records =
      static_cast<platform::Handle>(platform::grid_get(ds_log, col::backlog::log_text_grid, 0).number());
  EXPECT_EQ(platform::grid_get(records, col::col1, 0).number(), 0x0000FF);
  EXPECT_EQ(platform::grid_get(records, tc::shadow, 0).number(), 0);
  orvik_log_clear();
}

TEST_F(TextModify, AFastForwardEndsTheTweenAtOnceWithoutRecords) {
  orvik_log_init(50);
  obj().story = [&] {
    if (orvik_event()) hold();
    if (orvik_event()) {
      orvik_text_create("txt", "Ada", "Hello", 100, 100, 0, 800, -1, -1, -4, 0);
      orvik_text_modify_ext("txt", 500, 50, 0, 2, 2, 10, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0.5, 5, 1);
    }
    if (orvik_event()) hold();
  };
  run(1);
  {
    // The jump is asked for between steps, so the scope has to name the object. Event 1 is then
    // passed within the next step, and its five second tween lands on the target values there.
    SelfScope scope(&obj());
    orvik_goto(2);
  }
  run(1);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(text_cell("txt", col::x), 500);
  EXPECT_EQ(text_cell("txt", col::alpha), 0.5);
  EXPECT_EQ(text_cell("txt", col::col1), 0xFF);
  // The queue grid may not exist at all, which counts as empty.
  EXPECT_EQ(platform::grid_exists(sys_queue_log) ? platform::grid_height(sys_queue_log) : 0, 0);
  EXPECT_EQ(orvik_log_count(), 0);
  orvik_log_clear();
}

TEST_F(TextModify, TheDirectSetterActsAtOnceOnOneOrAll) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("a", "", "A", 0, 0, 3, 800, -1, -1, -4, 0);
      orvik_text_create("b", "", "B", 50, 0, 2, 800, -1, -1, -4, 0);
      hold();
    }
  };
  run(1);
  {
    SelfScope scope(&obj());
    orvik_text_modify_direct("b", 5, 6, 9, 2, 3, 4);
    EXPECT_EQ(row_of(texts(), "b"), 0);  // z 9 sorts it first
    // The setter moves x to 5 but leaves x_start at 50, the place where the text was created.
    EXPECT_EQ(text_cell("b", col::x_start), 50);
    orvik_text_modify_direct(all, 1, 2, 0, 1, 1, 0);
    // No label has this id; the call must simply do nothing.
    orvik_label_modify_direct("missing", 1, 2, 0, 1, 1, 0);
  }
  for (const char* id : {"a", "b"}) {
    EXPECT_EQ(text_cell(id, col::x), 1);
    EXPECT_EQ(text_cell(id, col::z), 0);
  }
}

TEST_F(TextModify, ALabelStyleStepRedrawsItWholeAndRecordsNothing) {
  orvik_log_init(50);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_label_create("l", "Name", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_label_modify_style("l", 0xFF, 0xFF, 0xFF, 0xFF, -4, 0x00FF00, 1, 0.3);
    }
    if (orvik_event()) hold();
  };
  run(3);
  EXPECT_EQ(platform::grid_exists(sys_queue_log) ? platform::grid_height(sys_queue_log) : 0, 0);
  EXPECT_EQ(label_cell("l", col::label::shadow), -4);
  run(30);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(label_cell("l", col::col1), 0xFF);
  EXPECT_EQ(label_cell("l", col::label::outline), 0x00FF00);
  // The style key is built from the label's text, "Name", and not from its id "l".
  EXPECT_EQ(platform::map_find(ds_style, Value("ds_label_Name_outline")).number(), 0x00FF00);
  orvik_log_clear();
}

}  // namespace
