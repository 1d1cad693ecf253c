// The reading rhythm over the chapters' own prose, read by clicks that reach the story
// through the platform's input queue: a click while a paragraph types makes it type at the
// fast speed up to its wait mark and no further; the next click only releases the wait, and
// the paragraph after it types at the reading speed; a click on a fully typed text moves the
// story on. Every stop the reader meets is a wait mark or the text's end, never a few
// letters into the next paragraph.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/choices/prompt.hpp"
#include "engine/core/columns.hpp"
#include "engine/motion/transitions.hpp"
#include "story/prose.hpp"
#include "story_support.hpp"

namespace {

namespace tc = orvik::col::text;

// Multi-paragraph texts with wait marks, timed pauses, colours and line breaks; none starts a
// clip.
struct Passage {
  const char* chapter;
  int event;
};
constexpr Passage passages[] = {{"chapter1", 2},  {"chapter1", 4}, {"chapter1", 6},  {"chapter1", 8},
                                {"chapter1", 10}, {"chapter2", 7}, {"chapter2", 27}, {"chapter3", 2}};
constexpr int passage_count = static_cast<int>(std::size(passages));

void passages_chapter() {
  for (int i = 0; i < passage_count; ++i) {
    if (!orvik::orvik_event()) continue;
    if (i == 0) {
      orvik::orvik_prompt_create("prompt", 115, -4, 32, -1, -1, 0, orvik::trans_handles().fade, 1);
    }
    const story::ProseLine& line = story::prose_line(passages[i].chapter, passages[i].event);
    orvik::orvik_text_replace("txt", platform::Value(line.speaker), line.text, -1, -1, 0.5);
  }
}

struct Pace {
  const char* name;
  std::vector<int> speeds;  // game speeds, one per frame in turn (a frame lasts 1 / speed)
};

class ReadingRhythm : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    game::chapter_register(1, passages_chapter, passage_count);
    game::chapter_register(2, nullptr, 0);
    game::chapter_register(3, nullptr, 0);
  }
  void TearDown() override {
    platform::game_set_speed(60);
    StoryRoom::TearDown();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      platform::game_set_speed(pace_[static_cast<std::size_t>(frame_++) % pace_.size()]);
      run(1);
    }
  }
  // A click: pressed and released in one frame, or released in the frame after the press.
  void click() {
    h().move_mouse_gui(400, 700);
    h().press_mouse();
    if (one_frame_) {
      h().release_mouse();
    } else {
      step(1);
      h().release_mouse();
    }
    step(1);
  }

  int txt_row() {
    return platform::grid_find_in_column(state().ds_text, orvik::col::name, platform::Value("txt"));
  }
  double txt(int column) { return platform::grid_get(state().ds_text, column, txt_row()).number(); }
  double prompt_state() {
    platform::Handle t = state().ds_prompt;
    int row = platform::grid_find_in_column(t, orvik::col::name, platform::Value("prompt"));
    return row < 0 ? -1 : platform::grid_get(t, orvik::col::prompt::prompt_state, row).number();
  }

  // The typed positions (1-based, as the typewriter counts them) at which each wait mark of
  // the text being shown ends.
  std::vector<double> wait_marks() {
    const std::string text = platform::grid_get(state().ds_text, tc::text_wrapped, txt_row()).text();
    const std::string mark = "[pause=-1]";
    std::vector<double> out;
    double position = 0;  // code points before the byte
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, mark.size(), mark) == 0 && (i == 0 || text[i - 1] != '^'))
        out.push_back(position + static_cast<double>(mark.size()));
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) position += 1;
    }
    return out;
  }

  // The typing steps between two typed positions: a glyph, a whole tag or a line break each.
  int steps_between(double from, double to) {
    const std::string text = platform::grid_get(state().ds_text, tc::text_wrapped, txt_row()).text();
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < text.size(); ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      if ((c & 0xC0) != 0x80) cps.push_back(c);
    }
    int steps = 0;
    for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(to) && i < cps.size(); ++i) {
      ++steps;
      if (cps[i] == '[' && (i == 0 || cps[i - 1] != '^')) {
        while (i + 1 < cps.size() && cps[i] != ']') ++i;
      } else if (cps[i] == '\\' && i + 1 < cps.size() && cps[i + 1] == 'n') {
        ++i;
      }
    }
    return steps;
  }

  // Reads the event's text as a reader does and checks the rhythm; `delay` frames pass
  // between a stop and the click that ends it (0: the click comes in the very next frame).
  void read_passage(int delay) {
    const int event = state().event_current;
    const std::vector<double> marks = wait_marks();
    const double count = txt(tc::char_count);
    int waits = 0;
    for (int guard = 0; guard < 60 && meta() && state().event_current == event; ++guard) {
      // Let the paragraph type a little, then click it on.
      step(4);
      if (state().event_current != event) break;
      if (state().text_pause == 0 && txt(tc::char_index) < count) click();
      // Until it stands: at a wait mark or typed to its end.
      for (int i = 0; i < 2000 && state().text_pause == 0 && txt(tc::char_index) < count; ++i) {
        if (i > 10) {
          EXPECT_NE(prompt_state(), orvik::prompt_wait) << "a timed pause is shown as a wait";
        }
        step(1);
      }
      const double at = txt(tc::char_index);
      if (state().text_pause == 1) {
        ++waits;
        EXPECT_TRUE(std::find(marks.begin(), marks.end(), at) != marks.end())
            << "held at position " << at << ", which is no wait mark (typed past it?)";
        step(delay);
        click();
        EXPECT_EQ(state().text_pause, 0) << "one click releases the wait";
        const double released = txt(tc::char_index);
        EXPECT_EQ(txt(tc::char_speed), 25) << "the paragraph after a wait types at the reading speed";
        // Half a second later it has typed no more than the reading speed lets through: a
        // short pass types a position when the clock allows, a long one the whole positions
        // its budget reaches (and the clock keeps what it was not charged for).
        double allowed = 2;
        for (double elapsed = 0; elapsed < 0.5;) {
          const double dt = 1.0 / pace_[static_cast<std::size_t>(frame_) % pace_.size()];
          allowed += 25 * dt < 1 ? 25 * dt : std::ceil(25 * dt) + 1;
          elapsed += dt;
          step(1);
        }
        EXPECT_LE(steps_between(released, txt(tc::char_index)), allowed)
            << "the speed-up reached the next paragraph";
        EXPECT_EQ(txt(tc::char_speed), 25);
        continue;
      }
      // Fully typed: one click takes the story on.
      EXPECT_GE(at, count);
      step(delay);
      click();
      for (int i = 0; i < 3 && state().event_current == event; ++i) step(1);
      EXPECT_NE(state().event_current, event) << "a click on the typed text moves on";
    }
    EXPECT_EQ(waits, static_cast<int>(marks.size())) << "every wait mark is met once, and only they";
  }

  std::vector<int> pace_{60};
  long frame_ = 0;
  bool one_frame_ = true;
};

TEST_F(ReadingRhythm, ClicksThroughTheChaptersProse) {
  const Pace paces[] = {{"1/60 s", {60}}, {"1/20 s", {20}}, {"varying", {60, 17, 40, 9, 25, 60, 12, 33}}};
  for (const Pace& pace : paces) {
    for (bool one_frame : {true, false}) {
      for (int delay : {0, 12}) {
        SCOPED_TRACE(::testing::Message()
                     << pace.name << (one_frame ? ", press and release in one frame" : "") << ", " << delay
                     << " frames before each click at a stop");
        pace_ = pace.speeds;
        frame_ = 0;
        one_frame_ = one_frame;
        ASSERT_TRUE(start(game::room_story));
        ASSERT_TRUE(run_to(2));
        for (int p = 0; p < passage_count; ++p) {
          SCOPED_TRACE(::testing::Message() << passages[p].chapter << " event " << passages[p].event);
          ASSERT_EQ(state().event_current, 2 + p);
          // The replace's cross-fade and the first letters.
          step(2);
          read_passage(delay);
          if (HasFailure()) return;
        }
        h().reset();
        platform::game_set_speed(60);
      }
    }
  }
}

}  // namespace
