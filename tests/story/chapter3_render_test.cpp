// Chapter three on the offscreen device, at one event of each layout: the novel layout over
// the veiled stage, the bottom layout with the protagonist at the left, and the bottom layout.
// Writes "chapter3_<event>.png" into the working folder for a look.
#include <algorithm>
#include <string>

#include "engine/core/jumps.hpp"
#include "platform/gfx/surfaces.hpp"
#include "story/chapter_form.hpp"
#include "story_support.hpp"

namespace {

namespace gfx = platform::gfx;

// The brightest pixel of the start of a text's first line.
int brightest(int x, int y) {
  int best = 0;
  for (int dy = 0; dy < 40; dy += 2) {
    for (int dx = 0; dx < 200; dx += 2) {
      gfx::Pixel p = gfx::surface_read_pixel(gfx::application_surface(), x + dx, y + dy);
      best = std::max(best, p.r + p.g + p.b);
    }
  }
  return best;
}

class ChapterThreeRender : public story_test::StoryRoom {
 protected:
  gfx::DeviceKind device() const override { return gfx::DeviceKind::Offscreen; }
};

TEST_F(ChapterThreeRender, EachLayoutShowsItsTextOverTheStage) {
  if (!h().device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  game::chapter_register(3, story::scr_book_3, story::chapter_events[3]);
  game::debugChapter = 3;
  ASSERT_TRUE(start(game::room_story));
  run(3);

  struct Shot {
    int event;
    int text_x, text_y;  // where the text's first line begins
  };
  for (const Shot& s : {Shot{60, 288, 86}, Shot{75, 420, 820}, Shot{200, 75, 820}}) {
    SCOPED_TRACE(testing::Message() << "event " << s.event);
    {
      orvik::SelfScope scope(meta());
      orvik::orvik_goto(platform::Value(s.event));
    }
    run(2);
    ASSERT_EQ(current(), s.event);
    // One press hurries the typing; the text is then read up to its first wait.
    h().press_key(platform::vk::space);
    run(1);
    h().release_key(platform::vk::space);
    run(45);
    // White type over the dimmed stage: the first line of the text holds near-white pixels.
    EXPECT_GT(brightest(s.text_x, s.text_y), 600) << "no text drawn where the layout puts it";
    EXPECT_TRUE(
        gfx::surface_save_png(gfx::application_surface(), "chapter3_" + std::to_string(s.event) + ".png"));
  }
}

}  // namespace
