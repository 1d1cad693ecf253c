/*
 * Runs a small chapter that switches the text box layout four times and checks the box, text, name
 * label and veil after each switch. The script and the table of expected rows share one event
 * numbering, so an event added to the script shifts every later row. One test lets the switches
 * play in order, the other jumps straight to the rows, and both must end in the same layout.
 */
#include "story/layouts.hpp"

#include "engine/core/jumps.hpp"
#include "engine/text/text_actions.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;

// Two lines, then one call of each layout script, each followed by a line.
void layout_chapter() {
  // Each orvik_event() call takes one number, so this loop is events 2 and 3 and the first switch
  // starts at 4.
  for (int i = 0; i < 2; ++i) {
    if (orvik_event()) orvik_text_replace("txt", "", "Line.", -1, -1, 0);
  }
  story::scr_tbox_adv();                                                       // 4-6
  if (orvik_event()) orvik_text_replace("txt", "Mother", "Line.", -1, -1, 0);  // 7
  story::scr_tbox_nvl();                                                       // 8-10
  if (orvik_event()) orvik_text_replace("txt", "", "Line.", -1, -1, 0);        // 11
  story::scr_tbox_adv_wbug();                                                  // 12-14
  if (orvik_event()) orvik_text_replace("txt", "Father", "Line.", -1, -1, 0);  // 15
  story::scr_tbox_adv_wbug();                                                  // 16-18
  if (orvik_event()) orvik_text_replace("txt", "Father", "Line.", -1, -1, 0);  // 19
}

struct Expected {
  int event;
  int sprite;
  double xorig, text_x, text_y, line, label_x, label_y;
  double veil;
};
const double W = 1920, H = 1080;
// One row per line that follows a switch. Rows 15 and 19 are equal because repeating a layout must
// change nothing, the veil included. Positions are shares of the stage: 0.76 * H is 820.8.
const Expected after[] = {
    {7, 96, 67, 75, 0.76 * H, 0.92 * W, 70, 0.69 * H, 0},
    {11, 97, 32, 0.15 * W, 0.08 * H, 0.77 * W, -1000, 0, 1},
    {15, 1073, 67, 420, 0.76 * H, 0.74 * W, 400, 0.69 * H, 1},
    {19, 1073, 67, 420, 0.76 * H, 0.74 * W, 400, 0.69 * H, 1},
};

class Layouts : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    // 18 is the two opening lines plus four groups of three switch events and a line, events 2 to
    // 19. It must follow the script's length.
    game::chapter_register(1, layout_chapter, 18);
    game::chapter_register(2, nullptr, 0);
    game::chapter_register(3, nullptr, 0);
  }
  void expect_layout(const Expected& e) {
    SCOPED_TRACE(::testing::Message() << "event " << e.event);
    ScriptState& s = state();
    EXPECT_EQ(cell(s.ds_textbox, "tb", col::sprite).number(), e.sprite);
    EXPECT_EQ(cell(s.ds_textbox, "tb", col::xorig).number(), e.xorig);
    EXPECT_NEAR(cell(s.ds_text, "txt", col::x).number(), e.text_x, 1e-6);
    EXPECT_NEAR(cell(s.ds_text, "txt", col::y).number(), e.text_y, 1e-6);
    EXPECT_NEAR(cell(s.ds_text, "txt", col::text::linebreak).number(), e.line, 1e-6);
    EXPECT_NEAR(cell(s.ds_label, "names", col::x).number(), e.label_x, 1e-6);
    EXPECT_NEAR(cell(s.ds_label, "names", col::y).number(), e.label_y, 1e-6);
    EXPECT_EQ(veil(), e.veil);
  }
};

TEST_F(Layouts, EachSwitchGoesOnByItselfAndEndsInItsLayout) {
  game::debugChapter = 1;
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_to(4));
  // The novel layout's box as the story object creates it, to compare with the switch's.
  auto box = [this] {
    ScriptState& s = state();
    return std::vector<double>{
        cell(s.ds_textbox, "tb", col::sprite).number(), cell(s.ds_textbox, "tb", col::xorig).number(),
        cell(s.ds_textbox, "tb", col::x).number(), cell(s.ds_textbox, "tb", col::drawn_xscale).number(),
        cell(s.ds_textbox, "tb", col::drawn_yscale).number()};
  };
  const std::vector<double> created = box();
  EXPECT_EQ(created[0], 97);
  EXPECT_EQ(created[1], 32);
  // Events 0 and 1 come before the script's own, then two lines and four groups of four: 20.
  EXPECT_EQ(state().event_count, 2 + 2 + 4 * 4);
  for (const Expected& e : after) {
    // No input: the three events of the switch pass by themselves.
    ASSERT_TRUE(run_to(e.event, 400)) << "stuck at " << current() << " before " << e.event;
    run(1);
    expect_layout(e);
    if (e.sprite == 97) {
      run(2);
      EXPECT_EQ(box(), created) << "the novel switch leaves the box as it was created";
    }
    // Leaves the checked line and so enters the next switch. The result is not asserted, since
    // after row 19 there is no event 20 to reach.
    read_to(e.event + 1);
  }
}

TEST_F(Layouts, AJumpOrALoadArrivesWithTheVeilOfItsEvent) {
  game::debugChapter = 1;
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_to(2));
  for (const Expected& e : after) {
    {
      // The jump is called with the story object as self, and the scope ends before frames run
      // again.
      SelfScope scope(meta());
      orvik_goto(platform::Value(e.event));
    }
    ASSERT_TRUE(run_to(e.event, 60));
    run(1);
    expect_layout(e);
  }
  // Backwards: a replay from event 0 as well.
  {
    SelfScope scope(meta());
    orvik_goto(platform::Value(after[0].event));
  }
  ASSERT_TRUE(run_to(after[0].event, 60));
  run(1);
  expect_layout(after[0]);
}

}  // namespace
