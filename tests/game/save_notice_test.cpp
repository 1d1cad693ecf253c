// The notice of a failed save, drawn over a room on the offscreen device. Writes
// "save_notice.png" (and the frames before and after) into the working folder for a look.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "harness_support.hpp"
#include "demo/demo_classic.hpp"
#include "engine/core/config.hpp"
#include "game/save_notice.hpp"
#include "game/settings.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"

namespace {

namespace gfx = platform::gfx;

// White text pixels in the band at the top centre of the last presented frame (the GUI
// layer included), which is kept as `png`.
int white_pixels_at_top(const char* png) {
  if (!gfx::screenshot_save(png)) return -1;
  int w = 0, h = 0, n = 0;
  std::uint8_t* px = stbi_load(png, &w, &h, &n, 4);
  if (!px) return -1;
  int white = 0;
  for (int y = 0; y < h * 13 / 100; ++y) {
    for (int x = w / 4; x < w * 3 / 4; ++x) {
      const std::uint8_t* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
      if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
    }
  }
  stbi_image_free(px);
  return white;
}

TEST(SaveNoticeRender, ShowsTheLineAtTheTopOverTheRoomAndGoes) {
  auto harness = harness_support::open_quietly(gfx::DeviceKind::Offscreen);
  platform::Harness& h = *harness;
  if (!h.device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  orvik::sys_orvik_config();
  ASSERT_TRUE(h.start(demo::register_demo_classic_room()));
  h.run(2);
  int before = white_pixels_at_top("save_notice_before.png");
  ASSERT_GE(before, 0);
  EXPECT_FALSE(game::report_save(false));
  EXPECT_TRUE(game::report_save(true));
  h.run(2);
  EXPECT_GT(white_pixels_at_top("save_notice.png"), before + 200) << "the line is drawn";
  auto* notice = h.find<game::ObjSaveNotice>();
  ASSERT_NE(notice, nullptr);
  notice->frames_left = 2;  // its last frames
  h.run(3);
  EXPECT_EQ(h.count<game::ObjSaveNotice>(), 0);
  EXPECT_LE(white_pixels_at_top("save_notice_after.png"), before + 20) << "and gone";
}

TEST(SaveNotice, SaysItInTheLanguageOfTheSettings) {
  game::LangSelected = game::lang_turkish;
  EXPECT_STREQ(game::save_notice_text(), "Oyun kaydedilemedi.");
  game::LangSelected = game::lang_english;
  EXPECT_STREQ(game::save_notice_text(), "The game could not be saved.");
}

}  // namespace
