// Label actions and the label layer on the `none` device: automatic labels that follow the
// speakers, their refresh, styles, the argument forms, completion and destroy.
#include <string>

#include "engine/core/jumps.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/text/label_actions.hpp"
#include "engine/text/label_modify.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/gfx/surfaces.hpp"
#include "text_actions_story.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace lb = col::label;
namespace gfx = platform::gfx;
using text_story::hold;

// Reads label cells and prepares saved styles. The style tests rely on the key form used here, the
// speakers' names between a fixed prefix and the field, as in ds_label_Bo_font.
class Labels : public text_story::TextStoryTest {
 protected:
  std::string label_text(const Value& id) { return get(labels(), id, lb::text_raw).text(); }
  // Writes straight into the style map, so a test can have a saved style without running a style
  // action first. One colour goes to all four colour fields.
  void save_label_style(const std::string& name, double font, double colour) {
    // The map may not exist yet when a test saves its first style, and the writes below need a
    // valid handle.
    if (!platform::map_exists(ds_style)) ds_style = platform::map_create();
    platform::map_replace(ds_style, Value("ds_label_" + name + "_font"), font);
    for (const char* c : {"_c1", "_c2", "_c3", "_c4"})
      platform::map_replace(ds_style, Value("ds_label_" + name + c), colour);
    platform::map_replace(ds_style, Value("ds_label_" + name + "_shadow"), 0);
    platform::map_replace(ds_style, Value("ds_label_" + name + "_outline"), -4);
  }
};

// Names are joined with " / " in row order and empty ones are left out together with their
// separator, so "Robo Tolk", "", "Robo Vembo" gives two names and one slash.
TEST_F(Labels, AnAutomaticLabelShowsTheSpeakersOfAllTexts) {
  struct Case {
    std::vector<const char*> speakers;
    const char* shown;
  };
  const Case cases[] = {
      {{"A", "B"}, "A / B"},
      {{"", " "}, " "},  // narration: an empty label, typeset as one space
      {{"Robo Tolk", "", "Robo Vembo"}, "Robo Tolk / Robo Vembo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    obj().story = [&] {
      if (orvik_event()) {
        int n = 0;
        for (const char* sp : c.speakers) {
          orvik_text_create(n, sp, "Hi", 0, 0, -n, 800, -1, -1, -4, 0);  // row order = creation order
          ++n;
        }
        // A text of -1 makes the label automatic: it takes its words from the speakers of the
        // texts on stage, as the label_auto cell confirms below.
        orvik_label_create("names", -1, 0, 600, -10, 800, -1, -1, -4, 0);
        hold();
      }
    };
    run(1);
    EXPECT_EQ(label_cell("names", lb::label_auto), 1);
    EXPECT_EQ(label_text("names"), c.shown);
    // The next case creates texts and a label under the same ids, so the stage has to start over.
    restart();
  }
}

// The style for "Bo" is saved before anything is created, and the label starts under "Ada". The
// switch of speaker must therefore change both the words and the look.
TEST_F(Labels, ANewSpeakerShowsInTheSameFrameInItsSavedStyle) {
  save_label_style("Bo", 6, 0x00FFFF);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_label_create("names", -1, 0, 600, -10, 800, -1, -1, -4, 0);
    }
    if (orvik_event()) {
      orvik_text_replace("txt", "Bo", "Hello", -1, -1, 0.5);
      hold();
    }
  };
  // Lets the story leave event 0 without a press of the continue button.
  ov_text_auto = 1;
  run(1);
  EXPECT_EQ(label_text("names"), "Ada");
  while (event() == 0) run(1);
  // Event 1 has only become current so far. This Step runs the replace for the first time, and the
  // label must already follow although the text's own half second fade has just begun.
  run(1);
  EXPECT_EQ(label_text("names"), "Bo");  // the frame of the replace's set-up
  EXPECT_EQ(label_cell("names", lb::font), 6);
  EXPECT_EQ(label_cell("names", col::col1), 0x00FFFF);
  EXPECT_EQ(label_cell("names", lb::shadow), 0);
  EXPECT_EQ(label_cell("names", col::fade_surf), -1);  // no cross-fade
  ov_text_auto = 0;
}

// The surface handle serves as the witness: typesetting the label again gives it another surface,
// so an equal handle means that nothing was redone.
TEST_F(Labels, AnAutomaticLabelIsTypesetAgainOnlyWhenNamesOrEventChange) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("txt", "", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_label_create("names", -1, 0, 600, -10, 800, -1, -1, -4, 0);
    }
    if (orvik_event()) hold();
  };
  run(2);
  double surf = label_cell("names", col::surf);
  run(3);
  EXPECT_EQ(label_cell("names", col::surf), surf);  // narration's empty names compare as unchanged
  press_continue();
  ov_speed_text = 0;
  run(3);
  ASSERT_EQ(event(), 1);
  EXPECT_NE(label_cell("names", col::surf), surf);  // a new event typesets it again
  // The row remembers the event it was last typeset for, which is how a new event is noticed even
  // when the names are the same.
  EXPECT_EQ(label_cell("names", lb::auto_event), 1);
  ov_speed_text = 25;
}

// After a surface loss the label has to be rebuilt from its own row. The text spoken by "Ada" is
// on stage so that a rebuild which wrongly took the speaker's name or style would show.
TEST_F(Labels, ALabelThatIsNotAutomaticKeepsItsTextAndStyleThroughALoss) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_label_create("title", "Chapter", 0, 0, 0, 800, 6, 0xFF00FF, -4, 0);
      hold();
    }
  };
  run(2);
  gfx::surface_force_loss_all();
  run(1);
  EXPECT_EQ(label_text("title"), "Chapter");
  EXPECT_EQ(label_cell("title", lb::font), 6);
  EXPECT_EQ(label_cell("title", col::col3), 0xFF00FF);
  EXPECT_TRUE(gfx::surface_exists(static_cast<int>(label_cell("title", col::surf))));
  EXPECT_EQ(label_cell("title", lb::label_auto), 0);
}

// A font or colour of -1 asks for the default, here font 4 and white, 16777215 being 0xFFFFFF. A
// given colour reaches the last of the four colour columns too.
TEST_F(Labels, CreateDefaultsAndTheColourRule) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_label_create("keep", "K", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_label_create("col", "C", 0, 0, 0, 800, -1, 0x0000FF, -4, 0);
      hold();
    }
  };
  run(1);
  EXPECT_EQ(label_cell("keep", lb::font), 4);
  EXPECT_EQ(label_cell("keep", col::col1), 16777215);
  EXPECT_EQ(label_cell("keep", lb::shadow), -4);
  EXPECT_EQ(label_cell("keep", lb::char_redraw), 0);  // the layer drew it whole
  // A label has no typewriter effect here: after one frame the index has already reached the
  // character count.
  EXPECT_EQ(label_cell("keep", lb::char_index), label_cell("keep", lb::char_count));
  EXPECT_EQ(label_cell("col", col::col4), 0x0000FF);
  EXPECT_EQ(label_cell("col", lb::outline), -4);
  EXPECT_EQ(label_cell("col", lb::lineheight), 1.5);
  EXPECT_EQ(label_cell("col", col::offset_xscale), 1);
}

// With en-US active, the de-DE label is not created at all. The number 3 in the same place is
// taken as an ordinary argument and filters nothing. When two arguments trail, the last one
// decides, so the text "x" before it does not block the label.
TEST_F(Labels, TheTrailingArgumentIsTheLanguageWhenItIsAText) {
  ov_lang_text = "en-US";
  obj().story = [&] {
    if (orvik_event()) {
      orvik_label_create("de", "Hallo", 0, 0, 0, 800, -1, -1, -4, 0, "de-DE");
      orvik_label_create("eased", "Hi", 0, 0, 0, 800, -1, -1, trans_fade, 0.5, 3);
      orvik_label_create("en", "Hi", 0, 0, 0, 800, -1, -1, -4, 0, Value("x"), Value("en-US"));
      hold();
    }
  };
  run(1);
  EXPECT_EQ(row_of(labels(), "de"), -1);
  EXPECT_GE(row_of(labels(), "eased"), 0);
  EXPECT_GE(row_of(labels(), "en"), 0);
  ov_lang_text = -1;
}

TEST_F(Labels, AReplaceCompletesWhenItsFadeEnds) {
  struct Case {
    const char* id;
    double duration;
    int steps;  // Steps until the event advances
  };
  const Case cases[] = {{"missing", 0.5, 1}, {"l", 0, 1}, {"l", -1, 1}, {"l", 0.1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    int steps = 0;
    obj().story = [&] {
      if (orvik_event()) orvik_label_create("l", "One", 0, 0, 0, 800, -1, -1, -4, 0);
      if (orvik_event()) {
        // The block runs once in every Step while event 1 is current, so this counts how long the
        // replace held the event. A fade of 0.1 s takes 6 Steps at 60 a second; a missing label, a
        // zero or a negative duration takes one.
        ++steps;
        orvik_label_replace(c.id, "Two", -1, -1, c.duration);
      }
      if (orvik_event()) hold();
    };
    run(30);
    EXPECT_EQ(event(), 2);
    EXPECT_EQ(steps, c.steps);
    // The case with the missing id leaves label "l" as it was, so the checks of the new text apply
    // only where the replace found its row.
    if (row_of(labels(), c.id) >= 0) {
      EXPECT_EQ(label_text("l"), "Two");
      EXPECT_EQ(label_cell("l", col::fade_alpha), 1);
      EXPECT_EQ(label_cell("l", col::fade_surf), -1);
    }
    restart();
  }
}

// Both labels start with the same short text and so with the same origin. The plain replace leaves
// that pixel value alone, and the longer text grows away from it; the extended form works the
// centre out again as half the new width.
TEST_F(Labels, AReplaceKeepsTheOriginInPixelsAndTheExtendedFormRecentres) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_label_create_ext("a", "Short", orig_center, 0, 640, 0, 0, -4, 2000, -1, -1, -4, 0, 0);
      orvik_label_create_ext("b", "Short", orig_center, 0, 640, 0, 0, -4, 2000, -1, -1, -4, 0, 0);
    }
    if (orvik_event()) {
      orvik_label_replace("a", "A much longer label text", -1, -1, 0);
      orvik_label_replace_ext("b", "A much longer label text", orig_center, 0, -4, 2000, -1, -1, 0, 1);
    }
    if (orvik_event()) hold();
  };
  run(1);
  // Taken while the short text is still shown, and valid for both labels.
  double before = label_cell("a", col::xorig);
  run(5);
  ASSERT_EQ(event(), 2);
  EXPECT_EQ(label_cell("a", col::xorig), before);
  EXPECT_EQ(label_cell("b", col::xorig), label_cell("b", col::width) / 2);
  EXPECT_GT(label_cell("b", col::xorig), before);
}

TEST_F(Labels, AReplaceOfAnAutomaticLabelTakesTheSpeakersSavedStyle) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_label_create("names", -1, 0, 600, -10, 800, 4, 0xFFFFFF, -4, 0);
    }
    if (orvik_event()) {
      orvik_label_replace("names", -1, -1, -1, 0);
      hold();
    }
  };
  run(1);
  // Saved only after the label exists with its explicit font 4 and white, so font 6 and the green
  // below cannot come from the creation.
  save_label_style("Ada", 6, 0x00FF00);  // as a style change would have saved it
  ov_text_auto = 1;
  ov_speed_text = 0;
  run(10);
  ASSERT_EQ(event(), 1);
  EXPECT_EQ(label_cell("names", lb::label_auto), 1);
  EXPECT_EQ(label_text("names"), "Ada");
  EXPECT_EQ(label_cell("names", lb::font), 6);
  EXPECT_EQ(label_cell("names", col::col2), 0x00FF00);
  ov_text_auto = 0;
  ov_speed_text = 25;
}

// The event waits for the fade of all three labels. The loop stops at the first Step in which
// event 2 is current, so a row deleted any later would still be counted.
TEST_F(Labels, DestroyAllDeletesEveryRowInOneFrame) {
  obj().story = [&] {
    if (orvik_event()) {
      for (int i = 0; i < 3; ++i) orvik_label_create(i, "L", 0, 0, i, 800, -1, -1, -4, 0);
    }
    if (orvik_event()) orvik_label_destroy(all, trans_fade, 0.1);
    if (orvik_event()) hold();
  };
  run(1);
  ASSERT_EQ(rows(labels()), 3);
  int steps = 0;
  // The limit of 60 Steps is well above the 6 or so that a fade of 0.1 s needs, and ends the loop
  // if the destroy never completes.
  while (event() < 2 && steps < 60) {
    run(1);
    ++steps;
  }
  EXPECT_EQ(rows(labels()), 0);
  EXPECT_EQ(event(), 2);
}

// Both the creation and the replace would take 3 s, or 180 Steps each. The jump passes through
// them in a single Step and must leave the final text at full alpha, not a fade caught halfway.
TEST_F(Labels, AFastForwardedReplaceEndsAtOnce) {
  obj().story = [&] {
    if (orvik_event()) orvik_label_create("l", "One", 0, 0, 0, 800, -1, -1, trans_fade, 3);
    if (orvik_event()) orvik_label_replace("l", "Two", -1, -1, 3);
    if (orvik_event()) hold();
  };
  run(1);
  {
    SelfScope scope(&obj());
    orvik_goto(2);
  }
  run(1);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(label_text("l"), "Two");
  EXPECT_EQ(label_cell("l", col::fade_alpha), 1);
}

// A new event typesets an automatic label again, so a changed style has to be stored under the
// speakers' names to outlast the event. The third colour differs from the first, which shows that
// the fields are saved separately.
TEST_F(Labels, AStyleChangeOfAnAutomaticLabelIsSavedUnderTheSpeakers) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_label_create("names", -1, 0, 600, -10, 800, -1, -1, -4, 0);
      orvik_label_modify_style("names", 0x00FFFF, 0x00FFFF, 0x0080FF, 0x0080FF, 0, 0, 1, 0);
    }
    if (orvik_event()) hold();
  };
  ov_text_auto = 1;
  ov_speed_text = 0;
  run(10);
  ASSERT_EQ(event(), 1);
  // The refresh of the new event takes the style saved under "Ada".
  EXPECT_EQ(platform::map_find(ds_style, Value("ds_label_Ada_c3")).number(), 0x0080FF);
  EXPECT_EQ(label_cell("names", col::col1), 0x00FFFF);
  EXPECT_EQ(label_cell("names", col::col3), 0x0080FF);
  EXPECT_EQ(label_cell("names", lb::shadow), 0);
  // These settings are global and outlive the stage object, so they are put back by hand.
  ov_text_auto = 0;
  ov_speed_text = 25;
}

}  // namespace
