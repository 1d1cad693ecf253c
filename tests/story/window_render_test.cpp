// The story in windows of other shapes, on the offscreen device: the presented frame shows
// the whole 16:9 stage letterboxed, and full screen toggled twice gives the same frame.
#include <string>
#include <vector>

#include "engine/text/text_actions.hpp"
#include "platform/gfx/device.hpp"
#include "story/layouts.hpp"
#include "story_support.hpp"

namespace {

namespace gfx = platform::gfx;

// The bottom layout, whose box reaches down to the stage's bottom edge, and a line in it.
void bottom_chapter() {
  story::scr_tbox_adv();  // 2-4
  if (orvik::orvik_event()) orvik::orvik_text_replace("txt", "Mother", "A line in the bottom box.", -1, -1, 0);  // 5
}

using Frame = story_test::Screenshot;

// The brightest pixel of a row.
int row_brightness(const Frame& f, int y) {
  int best = 0;
  for (int x = 0; x < f.w; ++x) best = std::max(best, f.brightness(x, y));
  return best;
}

class StoryWindow : public story_test::OffscreenStoryRoom {
 protected:
  void SetUp() override {
    OffscreenStoryRoom::SetUp();
    only_chapter(bottom_chapter, 4);
  }

  Frame shot(const std::string& file) { return story_test::screenshot(file); }
};

TEST_F(StoryWindow, EveryWindowShowsTheWholeStageAndFullScreenTwiceComesBack) {
  if (!h().device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  game::debugChapter = 1;
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_to(5));
  run(60);

  struct Case {
    int w, h;
  };
  for (Case c : {Case{800, 600}, Case{600, 900}, Case{1600, 600}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    gfx::window_set_size(c.w, c.h);
    run(3);
    const Frame f = shot("story_window_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
    ASSERT_EQ(f.w, c.w);
    ASSERT_EQ(f.h, c.h);
    // The stage's rectangle: as large as the window holds at 16:9, centred.
    const double scale = std::min(c.w / 1920.0, c.h / 1080.0);
    const int sw = static_cast<int>(1920 * scale), sh = static_cast<int>(1080 * scale);
    const int x0 = (c.w - sw) / 2, y0 = (c.h - sh) / 2;
    // Bars where the window is longer than the stage, black; the stage's edges drawn.
    if (y0 > 2) {
      EXPECT_EQ(row_brightness(f, y0 / 2), 0) << "no bar above the stage";
      EXPECT_EQ(row_brightness(f, c.h - 1 - y0 / 2), 0) << "no bar below the stage";
    }
    if (x0 > 2) {
      EXPECT_EQ(f.brightness(x0 / 2, c.h / 2), 0) << "no bar left of the stage";
      EXPECT_EQ(f.brightness(c.w - 1 - x0 / 2, c.h / 2), 0) << "no bar right of the stage";
    }
    // The picture fills the stage to its bottom corners, and the box (ending 16 stage pixels
    // above the bottom) shows whole: its bottom edge, lit by its frame, is in the window.
    EXPECT_GT(f.brightness(x0 + 3, y0 + sh - 2), 0);
    EXPECT_GT(f.brightness(x0 + sw - 4, y0 + sh - 2), 0);
    const int box_bottom = y0 + static_cast<int>(1064 * scale);
    int frame_lit = 0;
    for (int y = box_bottom - 3; y <= box_bottom + 1; ++y) frame_lit = std::max(frame_lit, f.brightness(c.w / 2, y));
    EXPECT_GT(frame_lit, f.brightness(c.w / 2, box_bottom - 12)) << "the box's bottom frame is not where it should be";
  }

  gfx::window_set_size(800, 600);
  run(3);
  const Frame before = shot("story_window_before.png");
  gfx::window_set_fullscreen(true);
  run(80);  // the rebuild of the stage and the line typed again
  const Frame full = shot("story_window_full.png");
  EXPECT_EQ(full.w, gfx::display_width());
  EXPECT_EQ(full.h, gfx::display_height());
  gfx::window_set_fullscreen(false);
  run(80);
  const Frame after = shot("story_window_after.png");
  ASSERT_EQ(after.w, 800);
  ASSERT_EQ(after.h, 600);
  // The same frame as before the toggles (the rain may have moved a little).
  int differing = 0;
  for (int y = 0; y < after.h; y += 2)
    for (int x = 0; x < after.w; x += 2) differing += std::abs(after.brightness(x, y) - before.brightness(x, y)) > 60;
  EXPECT_LT(differing, after.w * after.h / 4 / 50) << "the window did not come back to where it was";
}

}  // namespace
