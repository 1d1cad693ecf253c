// Text actions on the `none` device: the speaker rule, completion on continue or in auto
// mode, the cross-fade, the language gate, the creators' defaults, destroy, the automatic
// label text and the backlog records they queue.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/actions.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/text_settings.hpp"
#include "platform/gfx/surfaces.hpp"
#include "text_actions_story.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace tc = col::text;
namespace gfx = platform::gfx;
using text_story::hold;

// The tests share one pattern. The story lambda runs from the top on each Step and orvik_event()
// picks the block of the current event, counted from 0 in the order of the calls. An action is
// therefore called again on each Step until it completes, and event() moves on once the block's
// actions are complete, so the tests read progress from event() and end with a block that calls
// hold().
class TextActions : public text_story::TextStoryTest {
 protected:
  std::string speaker(const Value& id) { return get(texts(), id, tc::speaker).text(); }
  std::string raw(const Value& id) { return get(texts(), id, tc::text_raw).text(); }
};

TEST_F(TextActions, TheSpeakerComesFromThePrefixElseFromTheName) {
  struct Case {
    const char* text;
    Value name;
    const char* speaker;
    const char* raw;
  };
  // The first "||" splits the text and a later one stays in it, so "Ada||one||two" gives the
  // speaker "Ada" and the raw text "one||two". An empty prefix still counts as a prefix: "||Hello"
  // clears the speaker although the name says "Bo".
  const Case cases[] = {
      {"Ada||Hello", "Bo", "Ada", "Hello"}, {"||Hello", "Bo", "", "Hello"},
      {"Hello", "Bo", "Bo", "Hello"},       {"Ada||one||two", "", "Ada", "one||two"},
      {"Hello", keep, "", "Hello"},  // a create has no speaker to keep
  };
  int n = 0;
  obj().story = [&] {
    if (orvik_event()) {
      for (const Case& c : cases) orvik_text_create(n++, c.name, c.text, 0, 0, 0, 800, -1, -1, -4, 0);
      hold();
    }
  };
  // Run exactly one frame. The block is held and would run again on a second Step, where n++ would
  // go on from 5 and the loop below would index past the end of cases.
  run(1);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(speaker(i), cases[i].speaker);
    EXPECT_EQ(raw(i), cases[i].raw);
  }
}

TEST_F(TextActions, ReplaceKeepsOrChangesTheSpeaker) {
  struct Case {
    Value name;
    const char* text;
    const char* speaker;
  };
  // On a replace, keep and "" differ: keep leaves the "Ada" of the create, "" removes it. A prefix
  // in the new text wins over keep, as in "Cy||More".
  const Case cases[] = {
      {keep, "More", "Ada"}, {"", "More", ""}, {"Bo", "More", "Bo"}, {keep, "Cy||More", "Cy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speaker);
    obj().story = [&] {
      if (orvik_event()) orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      if (orvik_event()) {
        orvik_text_replace("txt", c.name, c.text, -1, -1, 0);
        hold();
      }
    };
    ov_text_auto = 1;
    run(30);
    ov_text_auto = 0;
    EXPECT_EQ(event(), 1);
    EXPECT_EQ(speaker("txt"), c.speaker);
    // With a single row in the table the automatic label is just that row's speaker, so it has to
    // follow each change.
    EXPECT_EQ(state().text_label_auto, c.speaker);
    restart();
  }
}

TEST_F(TextActions, ACreateWaitsForTheContinueAndAnEarlyContinueIsUsedUp) {
  obj().story = [&] {
    if (orvik_event()) orvik_text_create("txt", "Ada", "Hello there", 0, 0, 0, 800, -1, -1, -4, 0);
    if (orvik_event()) hold();
  };
  // Three frames are too few to type the eleven characters of "Hello there". The assertion after
  // them makes sure that the first continue really arrives while typing is under way.
  run(3);
  ASSERT_LT(text_cell("txt", tc::char_index), text_cell("txt", tc::char_count));
  press_continue();
  run(1);
  EXPECT_EQ(state().text_continue, 0);  // used up while typing
  run_until_typed("txt");
  run(5);
  EXPECT_EQ(event(), 0);  // typed, but waiting for a continue
  EXPECT_EQ(text_cell("txt", tc::text_done), 0);
  press_continue();
  run(1);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(text_cell("txt", tc::text_done), 1);
}

TEST_F(TextActions, AutoModeCompletesWithoutAContinue) {
  ov_text_auto = 1;
  obj().story = [&] {
    if (orvik_event()) orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
    if (orvik_event()) hold();
  };
  // Typing advances in Draw, after the Step of the same frame, so this returns right after the
  // Draw that typed the last character. The create has not been called since, which is why the
  // event is still 0 here and moves on in the frames that follow.
  run_until_typed("txt");
  EXPECT_EQ(event(), 0);
  run(2);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(state().text_continue, 0);
}

TEST_F(TextActions, AReplaceCompletesOnlyOnceTypedAndFadedAndContinued) {
  obj().story = [&] {
    if (orvik_event()) orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
    if (orvik_event()) orvik_text_replace("txt", -1, "Ok", -1, -1, 0.5);
    if (orvik_event()) hold();
  };
  run_until_typed("txt");
  press_continue();
  run(1);
  ASSERT_EQ(event(), 1);
  run(1);  // the replace has set up: a new image fading in over the old one
  EXPECT_GE(text_cell("txt", col::fade_surf), 0);
  EXPECT_GT(text_cell("txt", col::fade_alpha), 0);
  EXPECT_LT(text_cell("txt", col::fade_alpha), 1);
  run_until_typed("txt");
  // This guards the case under test: the two letters of "Ok" must be typed well before the half
  // second of fade is over, or the next continue would complete the replace instead of being used
  // up.
  ASSERT_LT(text_cell("txt", col::replace_time), 0.5);
  press_continue();
  run(1);
  EXPECT_EQ(state().text_continue, 0);  // typed but still fading: used up
  EXPECT_EQ(event(), 1);
  // 40 frames are about 0.67 s at 60 frames a second, which is more than the 0.5 s fade, so only
  // the continue is left to wait for.
  run(40);
  EXPECT_EQ(event(), 1);  // the fade is over and the continue is still needed
  EXPECT_EQ(text_cell("txt", col::fade_alpha), 1);
  EXPECT_EQ(text_cell("txt", col::fade_surf), -1);
  press_continue();
  run(1);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(text_cell("txt", tc::text_done), 1);
}

TEST_F(TextActions, ShortAndNegativeFadesEndOnTheFirstStep) {
  for (double duration : {0.0, -0.5, -1.0, -3.0}) {
    SCOPED_TRACE(duration);
    int steps = 0;
    double first_alpha = -1;
    Value first_fade;
    // steps counts how often the block of the replace runs. The fade cells are read inside the
    // first of these Steps, right after the call and before any Draw, so they show what the
    // replace itself set up.
    obj().story = [&] {
      if (orvik_event()) orvik_text_create("txt", "", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      if (orvik_event()) {
        orvik_text_replace("txt", -1, "Ok", -1, -1, duration);
        if (++steps == 1) {
          first_alpha = text_cell("txt", col::fade_alpha);
          first_fade = get(texts(), "txt", col::fade_surf);
        }
      }
      if (orvik_event()) hold();
    };
    ov_text_auto = 1;
    // With the whole text typed by the Draw between two Steps, the first Step sets up the replace
    // and the second finds it typed and faded. At the default speed typing could take more Steps
    // and steps == 2 would no longer measure the fade.
    ov_speed_text = 0;  // typed whole in one draw
    run(10);
    EXPECT_EQ(event(), 2);
    EXPECT_EQ(first_alpha, 1);  // the new image shows from the first step
    EXPECT_EQ(first_fade, Value(-1));
    EXPECT_EQ(steps, 2);  // and the replace completed on its second step, the earliest
    ov_text_auto = 0;
    ov_speed_text = 25;
    restart();
  }
}

TEST_F(TextActions, CompletingAReplaceOnAContinueResetsTheStoryTextSpeed) {
  struct Case {
    bool ext;
    double speed_after;
  };
  for (Case c : {Case{false, 25}, Case{true, 600}}) {
    SCOPED_TRACE(c.ext);
    obj().story = [&] {
      if (orvik_event()) orvik_text_create("txt", "", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      if (orvik_event()) {
        // The speed is set before the replace in the same block, so the value left at the end
        // shows what the replace did to it: the plain form brings back the default 25, the
        // extended form called here leaves 600.
        orvik_set_speed("txt", 600);
        if (c.ext)
          orvik_text_replace_ext("txt", -1, "Ok", 0, 0, -4, 800, -1, -1, 0, 1);
        else
          orvik_text_replace("txt", -1, "Ok", -1, -1, 0);
      }
      if (orvik_event()) hold();
    };
    ov_text_auto = 1;
    run(40);
    ov_text_auto = 0;
    ASSERT_EQ(event(), 2);
    EXPECT_EQ(text_cell("txt", tc::char_speed), c.speed_after);
    restart();
  }
}

TEST_F(TextActions, AnExtendedReplaceWithoutDurationKeepsTheOriginAndScale) {
  // The layouts re-wrap a text this way (centred origin, no scaling, duration -1): only the
  // line width may change, or the text would shift off its place by half its size.
  struct Case {
    double duration;
    bool origin_kept;
  };
  for (Case c : {Case{-1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.duration);
    obj().story = [&] {
      if (orvik_event()) orvik_text_create("txt", "", "A line", 100, 50, 0, 800, -1, -1, -4, 0);
      if (orvik_event()) orvik_text_replace_ext("txt", " ", "", -1, -1, -1, 600, -1, -1, c.duration, -1);
      if (orvik_event()) hold();
    };
    ov_text_auto = 1;
    run(40);
    ov_text_auto = 0;
    ASSERT_EQ(event(), 2);
    EXPECT_EQ(text_cell("txt", tc::linebreak), 600);
    // The create left both origins at 0. Duration -1 must leave them there; for duration 0 the
    // condition is false as soon as one of the two has moved. The values are printed because the
    // comparison alone would only show true or false.
    EXPECT_EQ(text_cell("txt", col::xorig) == 0 && text_cell("txt", col::yorig) == 0, c.origin_kept)
        << text_cell("txt", col::xorig) << ", " << text_cell("txt", col::yorig);
    restart();
  }
}

TEST_F(TextActions, ALanguageThatDiffersCompletesAtOnceAndChangesNothing) {
  ov_lang_text = "en-US";
  obj().story = [&] {
    if (orvik_event()) {
      // The three calls pass the language at different places: right after the duration, after one
      // more argument, and at the end of the extended form. Each has to find it, as a single one
      // that missed it would add a row.
      orvik_text_create("de", "", "Hallo", 0, 0, 0, 800, -1, -1, -4, 0, "de-DE");
      orvik_text_create("de2", "", "Hallo", 0, 0, 0, 800, -1, -1, -4, 0, 0, "de-DE");
      orvik_text_create_ext("de3", "", "Hallo", 0, 0, 0, 0, 0, -4, 800, -1, -1, -4, 0, 0, "de-DE");
    }
    if (orvik_event()) orvik_text_create("en", "", "Hello", 0, 0, 0, 800, -1, -1, -4, 0, "en-US");
    if (orvik_event()) hold();
  };
  // One frame is enough to pass the event, since the skipped creates complete on their first call.
  // The block of "en" starts only on the next Step, so the table is still empty here.
  run(1);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(rows(texts()), 0);
  run(2);
  EXPECT_EQ(rows(texts()), 1);  // the matching language acts
  EXPECT_EQ(row_of(texts(), "en"), 0);
  ov_lang_text = -1;
}

TEST_F(TextActions, TheCreatorsPlaceAndSpaceTexts) {
  ov_lineheight_text = 1.5;
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("a", "", "One", 100, 50, 0, 800, -1, -1, -4, 0);
      orvik_text_create("b", "", "Two", pos_auto, 300, 0, 800, -1, -1, -4, 0);
      orvik_text_create_ext("c", "", "Three", orig_center, orig_end, 640, 360, 0, -4, 800, -1, -1, -4, 0, 0);
      hold();
    }
  };
  run(1);
  // pos_auto puts "b" under the text made before it: the same x of 100, and a y of 50 plus the
  // height of "a".
  EXPECT_EQ(text_cell("b", col::x), 100);
  EXPECT_EQ(text_cell("b", col::y), 50 + text_cell("a", col::height));
  EXPECT_EQ(text_cell("a", tc::lineheight), 1);  // the plain create scales the setting
  EXPECT_EQ(text_cell("c", tc::lineheight), 1.5);
  // The origin constants are turned into pixels from the laid out size: orig_center is half the
  // width and orig_end the full height.
  EXPECT_EQ(text_cell("c", col::xorig), text_cell("c", col::width) / 2);
  EXPECT_EQ(text_cell("c", col::yorig), text_cell("c", col::height));
  EXPECT_EQ(text_cell("a", tc::char_speed), 25);
  // The create passed -1 for font and colour, so 4 and 16777215 (0xFFFFFF, white) are the defaults
  // that -1 stands for.
  EXPECT_EQ(text_cell("a", tc::font), 4);
  EXPECT_EQ(text_cell("a", tc::shadow), -4);
  EXPECT_EQ(text_cell("a", tc::tint_col1), 16777215);
}

TEST_F(TextActions, AColourRemovesShadowAndOutlineWhileKeepAndSavedKeepThem) {
  struct Case {
    double colour;
    double shadow, outline;
  };
  // The row holds shadow 255 and outline 65280 when the replace starts.
  for (Case c : {Case{0x00FF00, -4, -4}, Case{-1, 255, 65280}}) {
    SCOPED_TRACE(c.colour);
    obj().story = [&] {
      if (orvik_event()) orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      if (orvik_event()) {
        orvik_text_replace("txt", -1, "Ok", -1, c.colour, 0);
        hold();
      }
    };
    ov_text_auto = 1;
    // After one frame the create has made row 0 but cannot have completed, because completing
    // takes a later Step. The cells written next are thus in place before the replace first runs,
    // and they are written directly because the create leaves shadow and outline at -4.
    run(1);
    platform::grid_set(texts(), tc::shadow, 0, 255);
    platform::grid_set(texts(), tc::outline, 0, 65280);
    run(30);
    ov_text_auto = 0;
    ASSERT_EQ(event(), 1);
    EXPECT_EQ(text_cell("txt", tc::shadow), c.shadow);
    EXPECT_EQ(text_cell("txt", tc::outline), c.outline);
    restart();
  }
}

TEST_F(TextActions, TwoUnfinishedTextsShareOneContinue) {
  obj().story = [&] {
    if (orvik_event()) {
      // The order of the calls matters. "a" is called first and completes on the continue; "b",
      // still typing, is called later in the same Step and clears it. The event then needs a
      // second continue for "b".
      orvik_text_create("a", "", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_text_create("b", "", "A longer line of text", 0, 100, 0, 800, -1, -1, -4, 0);
    }
    if (orvik_event()) hold();
  };
  run_until_typed("a");
  run(1);
  press_continue();
  run(1);
  EXPECT_EQ(state().text_continue, 0);  // "a" completed and "b" used it up
  EXPECT_EQ(text_cell("a", tc::text_done), 1);
  EXPECT_EQ(text_cell("b", tc::text_done), 0);
  run_until_typed("b");
  press_continue();
  run(1);
  EXPECT_EQ(event(), 1);
}

TEST_F(TextActions, TwoReplacesOfOneTextInOneEventBothComplete) {
  ov_text_auto = 1;
  obj().story = [&] {
    if (orvik_event()) orvik_text_create("txt", "", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
    if (orvik_event()) {
      orvik_text_replace("txt", -1, "First", -1, -1, 0.2);
      orvik_text_replace("txt", -1, "Second", -1, -1, 0.4);
    }
    if (orvik_event()) hold();
  };
  // Both replaces work on the same row on each Step, with fades of different length. Reaching
  // event 2 within 120 frames shows that they do not keep restarting each other, and the raw text
  // is that of the later call.
  run(120);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(raw("txt"), "Second");
  ov_text_auto = 0;
}

TEST_F(TextActions, AFastForwardCompletesAtOnceWithoutBacklogRecords) {
  orvik_log_init(50);
  obj().story = [&] {
    if (orvik_event()) orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, -1, -1, trans_fade, 2);
    if (orvik_event()) orvik_text_replace("txt", -1, "Next line", -1, -1, 3);
    if (orvik_event()) hold();
  };
  run(1);
  {
    // The test is outside the object's own events here, so it has to make the object the current
    // self before orvik_goto can act on its script.
    SelfScope scope(&obj());
    orvik_goto(2);
  }
  run(1);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(text_cell("txt", tc::text_done), 1);
  EXPECT_EQ(text_cell("txt", tc::char_index), text_cell("txt", tc::char_count));
  // The jump ends the 3 s fade of the replace and the 2 s transition of the create in one frame,
  // so both alphas must stand at their end value of 1.
  EXPECT_EQ(text_cell("txt", col::fade_alpha), 1);
  EXPECT_EQ(text_cell("txt", col::trans_alpha_cur), 1);
  EXPECT_EQ(orvik_log_count(), 1);  // the create's, from the step before the jump; none from the jump
  orvik_log_clear();
}

// A jump lays out no passed line: the row the target leaves standing is laid out when first
// drawn, fully typed, and then holds what reading to the same event gives it.
TEST_F(TextActions, ALinePassedByAJumpIsLaidOutWhenFirstDrawnAsReadingLaysItOut) {
  obj().story = [&] {
    if (orvik_event()) orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 60, -1, -1, -4, 0);
    if (orvik_event()) orvik_text_replace("txt", -1, "A first line to pass", -1, -1, 0.5);
    if (orvik_event()) orvik_text_replace("txt", "Bo", "and a last one that wraps", -1, -1, 0.5);
    if (orvik_event()) hold();
  };
  // These are the cells that layout and finished typing leave in the row. They are noted after a
  // normal read and compared by index after the jump, so the order of the two loops must be the
  // same.
  const int cols[] = {tc::char_count, tc::char_index, tc::text_done, col::width, col::height, tc::glyph_height};
  ov_text_auto = 1;
  run(400);
  ov_text_auto = 0;
  ASSERT_EQ(event(), 3);
  std::vector<double> read;
  for (int c : cols) read.push_back(text_cell("txt", c));
  const std::string wrapped = get(texts(), "txt", tc::text_wrapped).text();

  restart();
  // This frame lets the create of event 0 make its row. The jump then passes both replaces,
  // neither of which has been called since the restart.
  run(1);
  {
    SelfScope scope(&obj());
    orvik_goto(3);
  }
  run(1);  // the jump, and the arrival's draw
  EXPECT_EQ(event(), 3);
  EXPECT_EQ(speaker("txt"), "Bo");
  for (std::size_t k = 0; k < read.size(); ++k)
    EXPECT_EQ(text_cell("txt", cols[k]), read[k]) << "column " << cols[k];
  EXPECT_EQ(get(texts(), "txt", tc::text_wrapped).text(), wrapped);
}

TEST_F(TextActions, EachCreateAndReplaceQueuesOneBacklogRecord) {
  orvik_log_init(50);
  obj().story = [&] {
    if (orvik_event()) orvik_text_create("txt", "Ada", "Hi", 0, 0, 0, 800, 4, 0x0000FF, -4, 0);
    if (orvik_event()) orvik_text_replace("txt", -1, "Bo||Next", -1, -1, 0);
    if (orvik_event()) hold();
  };
  ov_text_auto = 1;
  run(80);
  ov_text_auto = 0;
  ASSERT_EQ(event(), 2);
  // Each action was called on several Steps before it completed, so exactly two records means one
  // for each action and not one for each call.
  ASSERT_EQ(orvik_log_count(), 2);
  // A backlog row holds the handle of a grid that has the columns of the text table, which is why
  // the tc:: columns work on it. Row 0 belongs to the create, row 1 to the replace.
  platform::Handle first =
      static_cast<platform::Handle>(platform::grid_get(ds_log, col::backlog::log_text_grid, 0).number());
  platform::Handle second =
      static_cast<platform::Handle>(platform::grid_get(ds_log, col::backlog::log_text_grid, 1).number());
  EXPECT_EQ(platform::grid_get(first, tc::speaker, 0), Value("Ada"));
  EXPECT_EQ(platform::grid_get(first, col::col1, 0).number(), 0x0000FF);
  EXPECT_EQ(platform::grid_get(second, tc::speaker, 0), Value("Bo"));
  std::string text = platform::grid_get(second, tc::text_raw, 0).text();
  // Only the end of the recorded text is compared, so the record may hold something in front of
  // the line.
  EXPECT_EQ(text.substr(text.size() - 4), "Next");
  orvik_log_clear();
}

TEST_F(TextActions, DestroyAllTakesEveryRowAndTheirSpeakersLeaveTheLabel) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("a", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_text_create("b", "Bo", "Hi", 0, 0, 1, 800, -1, -1, -4, 0);
      orvik_text_create("c", "Cy", "Hi", 0, 0, 2, 800, -1, -1, -4, 0);
      orvik_text_destroy(all, -4, 0);
    }
    if (orvik_event()) hold();
  };
  run(1);
  EXPECT_EQ(rows(texts()), 0);
  EXPECT_EQ(state().text_label_auto, "");
  EXPECT_EQ(event(), 1);  // the creates' rows went, so they count as complete too
}

TEST_F(TextActions, DestroyWithAnExitFreesTheRowWhenTheExitEnds) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_text_create("a", "Ada", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
      orvik_text_create("b", "Bo", "Hi", 0, 0, 0, 800, -1, -1, -4, 0);
    }
    if (orvik_event()) {
      orvik_text_destroy("a", trans_fade, 0.25);
      hold();
    }
  };
  ov_text_auto = 1;
  ov_speed_text = 0;
  run(1);
  // The surface number is noted now because the cell goes away with the row, and the test must
  // still be able to ask afterwards whether the surface was freed.
  int surf = static_cast<int>(text_cell("a", col::surf));
  ASSERT_TRUE(gfx::surface_exists(surf));
  run(3);
  ASSERT_EQ(event(), 1);
  EXPECT_EQ(text_cell("a", tc::link_grid), -1);
  EXPECT_EQ(state().text_label_auto, "Ada / Bo");  // the speaker stays until the row goes
  // 20 frames are about 0.33 s, longer than the 0.25 s exit that was still running at the checks
  // above.
  run(20);
  EXPECT_EQ(row_of(texts(), "a"), -1);
  EXPECT_FALSE(gfx::surface_exists(surf));
  EXPECT_EQ(state().text_label_auto, "Bo");
  ov_text_auto = 0;
  ov_speed_text = 25;
}

TEST(TextLabelText, SpeakersAreJoinedInRowOrderWithoutNarration) {
  struct Case {
    std::vector<Value> speakers;
    const char* label;
  };
  // A speaker that is empty or a single blank is left out together with its separator, so the
  // three rows "Robo Tolk", "", "Robo Vembo" give one " / ". Equal names are not merged: two rows
  // of "A" give "A / A".
  const Case cases[] = {
      {{"A", "B"}, "A / B"}, {{"", " "}, ""}, {{"Robo Tolk", "", "Robo Vembo"}, "Robo Tolk / Robo Vembo"},
      {{"A", "A"}, "A / A"}, {{}, ""},
  };
  platform::Harness h;
  platform::register_object<text_story::TextStory>("obj_text_story");
  // Creating the object runs its create event, which sets up the script state; self_state() below
  // relies on that.
  platform::Instance* inst = platform::instance_create<text_story::TextStory>(0, 0);
  SelfScope scope(inst);
  for (const Case& c : cases) {
    ScriptState* s = self_state();
    while (platform::grid_height(s->ds_text) > 0) s->ds_text = sys_grid_delete(s->ds_text, 0);
    for (const Value& sp : c.speakers) {
      int r = table_add_row(TableKind::text, s->ds_text);
      platform::grid_set(s->ds_text, tc::speaker, r, sp);
    }
    EXPECT_EQ(sys_text_get_label(), c.label);
  }
  orvik_object_clear();
}

}  // namespace
