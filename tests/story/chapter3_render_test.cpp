// Chapter three on the offscreen device, at one event of each layout: the novel layout over
// the veiled stage, the bottom layout with the protagonist at the left, and the bottom layout.
// Writes "chapter3_<event>.png" into the working folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/config.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/script_state.hpp"
#include "game/menu.hpp"
#include "game/settings.hpp"
#include "game/story.hpp"
#include "platform/audio/audio.hpp"
#include "platform/files.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "story/chapter_form.hpp"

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

TEST(ChapterThreeRender, EachLayoutShowsItsTextOverTheStage) {
  const auto dir = std::filesystem::temp_directory_path() / "orvik_chapter3_render";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::set_save_dir(dir.string());
  platform::HarnessOptions o;
  o.device = gfx::DeviceKind::Offscreen;
  o.window_width = 1920;
  o.window_height = 1080;
  o.asset_root = ORVIK_TEST_ASSETS;
  platform::log_set_quiet(true);
  platform::Harness h(o);
  platform::audio::sounds_load();
  platform::log_set_quiet(false);
  if (!h.device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  orvik::orvik_install();
  game::settings_defaults();
  game::register_menu_rooms();
  game::register_story_room();
  game::chapter_register(3, story::scr_book_3, story::chapter_events[3]);
  game::debugChapter = 3;
  ASSERT_TRUE(h.start(game::room_story));
  h.run(3);

  struct Shot {
    int event;
    int text_x, text_y;  // where the text's first line begins
  };
  for (const Shot& s : {Shot{60, 288, 86}, Shot{75, 390, 820}, Shot{200, 75, 820}}) {
    SCOPED_TRACE(testing::Message() << "event " << s.event);
    auto* meta = h.find<game::ObjMeta>();
    ASSERT_NE(meta, nullptr);
    {
      orvik::SelfScope scope(meta);
      orvik::orvik_goto(platform::Value(s.event));
    }
    h.run(2);
    ASSERT_EQ(orvik::script_state(*meta)->event_current, s.event);
    // One press hurries the typing; the text is then read up to its first wait.
    h.press_key(platform::vk::space);
    h.run(1);
    h.release_key(platform::vk::space);
    h.run(45);
    // White type over the dimmed stage: the first line of the text holds near-white pixels.
    EXPECT_GT(brightest(s.text_x, s.text_y), 600) << "no text drawn where the layout puts it";
    EXPECT_TRUE(
        gfx::surface_save_png(gfx::application_surface(), "chapter3_" + std::to_string(s.event) + ".png"));
  }
  game::chapters_clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
