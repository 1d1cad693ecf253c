// Text settings: which rows each setter changes, the defaults for later rows, the queries,
// the redraw and re-typeset they cause and the style records they queue.
#include <string>

#include "engine/core/log_record.hpp"
#include "engine/text/label_actions.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/text_settings.hpp"
#include "platform/gfx/surfaces.hpp"
#include "text_actions_story.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace tc = col::text;
using text_story::hold;

class TextSettings : public text_story::TextStoryTest {
 protected:
  // The setters write globals such as ov_speed_text, which outlive a test, so the configuration
  // runs again before the base class tears down.
  void TearDown() override {
    sys_orvik_config();
    TextStoryTest::TearDown();
  }
  // Three texts: "a" and "b" left-aligned, "c" centred; a label "l".
  void three_texts() {
    obj().story = [&] {
      if (orvik_event()) {
        orvik_text_create("a", "Ada", "Some text here", 0, 0, 3, 800, -1, -1, -4, 0);
        orvik_text_create("b", "Bo", "More text here", 0, 0, 2, 800, -1, -1, -4, 0);
        orvik_text_create("c", "Cy", "Centred text", 0, 0, 1, 800, -1, -1, -4, 0);
        orvik_label_create("l", "Name", 0, 0, 0, 800, -1, -1, -4, 0);
        hold();
      }
    };
    run(20);
    // Centring "c" straight in the grid goes round the setter, so neither the default alignment
    // nor the log queue changes.
    platform::grid_set(texts(), tc::halign, row_of(texts(), "c"), 1);
  }
  // The queue grid may not exist yet, which counts as nothing queued.
  int queued() { return platform::grid_exists(sys_queue_log) ? platform::grid_height(sys_queue_log) : 0; }
  // Runs a setter as the script object.
  template <class F>
  void as_story(F f) {
    // The scope makes the script object the current one just while the setter runs.
    SelfScope scope(&obj());
    f();
  }
};

TEST_F(TextSettings, SpeedChangesTheDefaultOrOneText) {
  three_texts();
  double a = text_cell("a", tc::char_speed);
  as_story([] { orvik_set_speed(40); });
  EXPECT_EQ(ov_speed_text, 40);
  EXPECT_EQ(text_cell("a", tc::char_speed), a);  // texts on screen keep their own speed
  as_story([] { orvik_set_speed(all, 45); });
  EXPECT_EQ(ov_speed_text, 45);
  EXPECT_EQ(text_cell("a", tc::char_speed), a);
  // An unknown id is skipped without touching a row; asking for its speed further down gives
  // undefined, not the default.
  as_story([] {
    orvik_set_speed("b", 600);
    orvik_set_speed("missing", 1);
  });
  EXPECT_EQ(text_cell("b", tc::char_speed), 600);
  EXPECT_EQ(text_cell("a", tc::char_speed), a);
  as_story([&] {
    EXPECT_EQ(orvik_get_speed(), Value(45));
    EXPECT_EQ(orvik_get_speed(all), Value(45));
    EXPECT_EQ(orvik_get_speed("b"), Value(600));
    EXPECT_TRUE(orvik_get_speed("missing").is_undefined());
  });
}

TEST_F(TextSettings, AutoTypeIsClampedToZeroOrOne) {
  struct Case {
    double given, stored;
  };
  for (Case c : {Case{5, 1}, Case{-2, 0}, Case{1, 1}, Case{0, 0}}) {
    orvik_set_auto_type(c.given);
    EXPECT_EQ(ov_text_auto_pause_indefinite, c.stored) << c.given;
  }
}

TEST_F(TextSettings, AlignmentForAllRedrawsTheRowsThatDifferAndQueuesTheirRecords) {
  three_texts();
  // Type 6 selects texts and 7 labels, so the label default checked below stays 0.
  as_story([] { orvik_set_halign(all, 6, 1); });
  EXPECT_EQ(ov_halign_text, 1);
  EXPECT_EQ(ov_halign_label, 0);
  for (const char* id : {"a", "b"}) {
    EXPECT_EQ(text_cell(id, tc::halign), 1);
    // The redraw mark is set to the typed count, so the glyphs already on screen are drawn again
    // in the new alignment.
    EXPECT_EQ(text_cell(id, tc::char_redraw), text_cell(id, tc::char_index)) << id;
  }
  EXPECT_EQ(text_cell("c", tc::char_redraw), 0);  // already centred: untouched
  ASSERT_EQ(queued(), 2);                         // queued whether or not a backlog records
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qname, 0), Value("Ada"));
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qname, 1), Value("Bo"));
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qdata, 0), Value(-4));
  EXPECT_EQ(platform::grid_get(sys_queue_log, col::log_queue::qalign, 1), Value(1));
}

TEST_F(TextSettings, ASetterCalledEveryStepChangesARowOnce) {
  orvik_log_init(50);
  three_texts();
  // With a backlog running the creates queue records too, so the test counts from here. In the
  // test above no backlog was started and the two records are the setter's own.
  const int before = queued();  // the creates' own records
  // The first call finds another alignment and queues one record; the other two find 2 already
  // stored and do nothing.
  for (int i = 0; i < 3; ++i) as_story([] { orvik_set_halign("a", 6, 2); });
  EXPECT_EQ(text_cell("a", tc::halign), 2);
  EXPECT_EQ(queued(), before + 1);
  as_story([] {
    orvik_set_halign("l", 7, 2);
    orvik_set_lineheight("l", 7, 3);
  });
  EXPECT_EQ(label_cell("l", tc::halign), 2);
  EXPECT_EQ(queued(), before + 1);  // labels queue nothing
  orvik_log_clear();
}

TEST_F(TextSettings, ALineHeightChangeTypesetsTheTextAgainUpToWhereItWas) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("txt", "", "One line\\nand another\\nand a third", 0, 0, 0, 800, -1, -1, -4, 0);
      hold();
    }
  };
  run(30);
  double typed = text_cell("txt", tc::char_index);
  double height = text_cell("txt", col::height);
  // The text has to be part-way typed, or the checks on its position below would prove nothing.
  ASSERT_LT(typed, text_cell("txt", tc::char_count));
  as_story([] { orvik_set_lineheight("txt", 6, 3); });
  // The setter drops the surface at once, and the next step typesets the text again.
  EXPECT_EQ(text_cell("txt", col::surf), -1);
  run(1);
  EXPECT_TRUE(platform::gfx::surface_exists(static_cast<int>(text_cell("txt", col::surf))));
  // Three lines take two advances and a last line: 2 x 1 + 1 = 3 glyph heights before, 2 x 3 + 1 =
  // 7 after.
  EXPECT_GT(text_cell("txt", col::height), height);
  // The lower bound shows that typing did not start over, the upper one that it went on at its
  // usual pace and did not jump to the end.
  EXPECT_GE(text_cell("txt", tc::char_index), typed);
  EXPECT_LE(text_cell("txt", tc::char_index), typed + 2);
}

TEST_F(TextSettings, DefaultsGoIntoLaterRowsOnly) {
  three_texts();
  as_story([] {
    orvik_set_lineheight(all, 7, 2.5);
    orvik_set_halign(all, 9, 2);  // clamped to the labels
  });
  // With "all", the label already on screen takes the new height along with the default, while
  // texts keep theirs because the type was 7.
  EXPECT_EQ(label_cell("l", tc::lineheight), 2.5);
  EXPECT_EQ(text_cell("a", tc::lineheight), 1);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_label_create("later", "Later", 0, 0, 0, 800, -1, -1, -4, 0);
      hold();
    }
  };
  // The create sits behind orvik_event, so the story has to start again before the new label is
  // made.
  restart();
  run(1);
  EXPECT_EQ(label_cell("later", tc::lineheight), 2.5);
  EXPECT_EQ(label_cell("later", tc::halign), 2);
  as_story([] {
    // Types are clamped on reading as well: 9 reads the label default and 0 the text default.
    EXPECT_EQ(orvik_get_halign(all, 9), Value(2));
    EXPECT_EQ(orvik_get_lineheight(all, 0), Value(ov_lineheight_text));
    EXPECT_EQ(orvik_get_lineheight("later", 7), Value(2.5));
    EXPECT_TRUE(orvik_get_halign("later", 6).is_undefined());  // not a text
  });
}

}  // namespace
