// The console bar: its fade and slide, the caret offset, the cached surface and what it
// shows on screen.
#include "engine/console/console.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/input.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
namespace gfx = platform::gfx;
namespace vk = platform::vk;

class ConsoleBar : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    start();
  }
  void start() {
    sys_cmd_init();
    ov_debug = 1;
    obj().story = [] {
      if (orvik_event()) stage_test::hold();
    };
    run(1);
  }
  void tap(int key, const std::string& typed = "") {
    harness().press_key(key);
    if (!typed.empty()) harness().type(typed);
    run(1);
    harness().release_key(key);
    run(1);
  }
  // The console font of every script object.
  double size() const { return gfx::font_get_size(7); }
};

TEST_F(ConsoleBar, FadesAndSlidesInOverTenDrawsAndOutAgain) {
  harness().press_key(vk::backquote);
  run(1);
  const double h = 3 * size();
  EXPECT_NEAR(cmd_alpha, 0.1, 1e-3);
  EXPECT_NEAR(cmd_y, h * 0.9, 1e-2);
  harness().release_key(vk::backquote);
  run(9);
  EXPECT_EQ(cmd_alpha, 1);
  EXPECT_NEAR(cmd_y, 0, 1e-2);
  run(3);
  EXPECT_EQ(cmd_alpha, 1);
  EXPECT_EQ(cmd_y, 0);
  // A reversal starts from where the fade stands.
  tap(vk::escape);
  EXPECT_NEAR(cmd_alpha, 0.8, 1e-3);
  run(8);
  EXPECT_EQ(cmd_alpha, 0);
  EXPECT_NEAR(cmd_y, h, 1e-2);
}

TEST_F(ConsoleBar, TheSurfaceIsMadeOnceAtTheBarsSizeAndFollowsIt) {
  EXPECT_EQ(cmd_surf, -1);  // hidden: no surface yet
  tap(vk::backquote);
  ASSERT_TRUE(gfx::surface_exists(cmd_surf));
  const int first = cmd_surf;
  EXPECT_EQ(gfx::surface_get_width(cmd_surf), static_cast<int>(dp_width));
  EXPECT_EQ(gfx::surface_get_height(cmd_surf), static_cast<int>(3 * size()));
  EXPECT_EQ(cmd_refresh, 0);
  dp_width = 1000;
  run(1);
  EXPECT_EQ(cmd_surf, first);
  EXPECT_EQ(gfx::surface_get_width(cmd_surf), 1000);
  gfx::surface_force_loss_all();
  run(1);
  EXPECT_TRUE(gfx::surface_exists(cmd_surf));
  EXPECT_EQ(cmd_refresh, 0);
}

TEST_F(ConsoleBar, TheCaretFollowsTheShownText) {
  tap(vk::backquote);
  const double prompt = gfx::string_width_font(7, "> ");
  EXPECT_DOUBLE_EQ(cmd_x, prompt);
  for (char c : std::string("abc")) tap(vk::letter_a, std::string(1, c));
  EXPECT_DOUBLE_EQ(cmd_x, gfx::string_width_font(7, "> abc"));
  tap(vk::left);
  EXPECT_DOUBLE_EQ(cmd_x, gfx::string_width_font(7, "> ab"));
  tap(vk::enter);  // the reply shows with the caret after "> "
  EXPECT_EQ(cmd_input_result, "Error: Unrecognized command");
  EXPECT_DOUBLE_EQ(cmd_x, prompt);
}

TEST_F(ConsoleBar, ClosingWithEscapeRedrawsButTheBackQuoteDoesNot) {
  tap(vk::backquote);
  cmd_input = "typed";
  cmd_refresh = 0;
  tap(vk::backquote);
  EXPECT_EQ(cmd_refresh, 0);  // fades out showing what it showed
  run(12);
  tap(vk::backquote);
  cmd_refresh = 0;
  tap(vk::escape);
  EXPECT_EQ(cmd_refresh, 0);  // marked by the key and redrawn at the next draw
  EXPECT_EQ(cmd_visible, 0);
}

TEST_F(ConsoleBar, NothingMovesWithoutDebugModeOrACurrentEvent) {
  tap(vk::backquote);
  run(10);
  tap(vk::escape);
  const double alpha = cmd_alpha;
  ov_debug = 0;
  run(3);
  EXPECT_EQ(cmd_alpha, alpha);
  ov_debug = 1;
  run(1);
  EXPECT_LT(cmd_alpha, alpha);
}

class ConsoleBarRender : public ConsoleBar {
 protected:
  void SetUp() override {
    if (!open(gfx::DeviceKind::Offscreen))
      GTEST_SKIP() << "no OpenGL context could be created on the offscreen device; render test skipped";
    start();
  }
  gfx::Pixel pixel(int x, int y) { return gfx::surface_read_pixel(gfx::application_surface(), x, y); }
};

TEST_F(ConsoleBarRender, ABlackStripWithAGreenTopLineAndGreenText) {
  tap(vk::backquote);
  run(10);
  ASSERT_EQ(cmd_alpha, 1);
  const int h = static_cast<int>(3 * size());
  const int top = static_cast<int>(dp_height) - h;
  const gfx::Pixel line = pixel(200, top);
  EXPECT_LT(line.r, 40);
  EXPECT_GT(line.g, 200);
  EXPECT_LT(line.b, 40);
  const gfx::Pixel back = pixel(static_cast<int>(dp_width) - 5, top + h / 2);
  EXPECT_LT(back.r + back.g + back.b, 30);
  // Somewhere along the text row lies a green glyph pixel.
  int green = 0;
  const int row = top + h / 2;
  for (int x = 0; x < 600; ++x) {
    const gfx::Pixel p = pixel(x, row);
    if (p.g > 120 && p.r < 60 && p.b < 60) green += 1;
  }
  EXPECT_GT(green, 5);
}

TEST_F(ConsoleBarRender, ALongLineScrollsToKeepTheCaretInView) {
  tap(vk::backquote);
  run(10);
  const int h = static_cast<int>(3 * size());
  const int top = static_cast<int>(dp_height) - h;
  const double s = size();
  // The green columns of the text row: first and last.
  auto span = [&] {
    std::pair<int, int> out{-1, -1};
    for (int x = 0; x < static_cast<int>(dp_width); ++x) {
      bool lit = false;
      for (int y = top + h / 4; y < top + h - 2 && !lit; y += 2) {
        const gfx::Pixel p = pixel(x, y);
        lit = p.g > 120 && p.r < 60 && p.b < 60;
      }
      if (lit) {
        if (out.first < 0) out.first = x;
        out.second = x;
      }
    }
    return out;
  };
  cmd_input = std::string(200, 'm');
  cmd_input_index = 201;
  cmd_refresh = 1;
  run(1);
  auto [first, last] = span();
  // The caret ("_", the last thing drawn) stands 3.5 font sizes from the right edge.
  EXPECT_GT(last, dp_width - 3.5 * s);
  EXPECT_LT(last, dp_width - 2.5 * s);
  EXPECT_LT(first, 2);  // the start has moved off the left edge
  tap(vk::home);
  std::tie(first, last) = span();
  EXPECT_NEAR(first, 1.5 * s, 0.5 * s);
}

}  // namespace
