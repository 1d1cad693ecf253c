// The backlog drawn on the offscreen device into a surface and read back: the stretched
// background, records in their own or a fixed colour, the dimming of records that are not
// selected, and the backlog buttons at the view's opacity. Skipped without GL.
#include "backlog_support.hpp"

namespace {

using namespace orvik;
using backlog_test::Backlog;
namespace gfx = platform::gfx;

class BacklogRender : public Backlog {
 protected:
  void SetUp() override {
    if (!open(gfx::DeviceKind::Offscreen))
      GTEST_SKIP() << "no OpenGL context could be created on the offscreen device; render test skipped";
    font = gfx::font_find("fnt_default");
    point(-100, -100);
    target = gfx::surface_create(1280, 720);
    obj().target = target;
    obj().args.background = solid_sprite(8, 8, 0x400000);  // dark blue
    obj().args.width = 800;
    obj().args.spacing = 40;
    run(1);
  }
  void TearDown() override {
    if (target >= 0) gfx::surface_free(target);
    Backlog::TearDown();
  }
  gfx::Pixel pixel(int x, int y) { return gfx::surface_read_pixel(target, x, y); }
  // A record of full blocks in red, so that its colour can be read inside a glyph.
  void block_step(double colour = 0x0000FF) {
    orvik_log_add(-1, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88", "", font, colour, colour, colour, colour, -4,
                  -4, 0, 1);
    sys_queue_submit("log");
  }
  // The middle of the block glyphs of the newest record: its second line, 50 px inside.
  gfx::Pixel newest_block() {
    double h = cell(records(orvik_log_count() - 1), col::height, 0);
    double line = gfx::string_height_font(font, "W");
    int x = static_cast<int>((1280 - 800) / 2 + 50 + gfx::string_width_font(font, "\xE2\x96\x88") * 1.5);
    int y = static_cast<int>(720 - 40 - h + line * 1.5);
    return pixel(x, y);
  }
  int target = -1;
};

TEST_F(BacklogRender, BackgroundAndASelectedRecord) {
  block_step();
  show();
  run(60);
  gfx::Pixel bg = pixel(5, 5);
  EXPECT_NEAR(bg.b, 0x40, 4);
  EXPECT_NEAR(bg.r, 0, 4);
  gfx::Pixel p = newest_block();
  EXPECT_GT(p.r, 230);
  EXPECT_LT(p.g, 30);
}

TEST_F(BacklogRender, RecordsThatAreNotSelectedAreDimmed) {
  block_step();
  block_step();
  show();
  as_log([] { orvik_do_log_nav(-1); });  // the older one is selected
  run(90);
  gfx::Pixel p = newest_block();
  // Half alpha over the dark blue background.
  EXPECT_NEAR(p.r, 128, 12);
  EXPECT_NEAR(p.b, 32, 12);
}

TEST_F(BacklogRender, AFixedColourOverridesTheRecords) {
  block_step();
  obj().args.colour = 0x00FF00;
  show();
  run(60);
  gfx::Pixel p = newest_block();
  EXPECT_GT(p.g, 230);
  EXPECT_LT(p.r, 30);
}

TEST_F(BacklogRender, ButtonsFadeWithTheView) {
  int plate = solid_sprite(100, 40, 0xFFFFFF);
  as_log([&] { orvik_log_button_create("b", "", plate, -1, -1, 100, 100, 0, font, 16777215); });
  run(1);
  EXPECT_NEAR(pixel(150, 120).r, 0, 4);  // hidden: nothing drawn
  orvik_do_log_display(1);
  run(3);
  ASSERT_GT(ov_log_alpha, 0);
  ASSERT_LT(ov_log_alpha, 1);
  double a = ov_log_alpha;
  EXPECT_NEAR(pixel(150, 120).r, 255 * a, 14);
  for (int i = 0; i < 20; ++i) run(1);
  EXPECT_GT(pixel(150, 120).r, 245);
}

}  // namespace
