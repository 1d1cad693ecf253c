// Options, buttons and prompts drawn on the offscreen device and read back from the
// application surface. Skipped when no GL context can be made.
#include "choices_support.hpp"
#include "engine/choices/choices.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/stage/scene.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/gfx/surfaces.hpp"

namespace {

using namespace orvik;
namespace gfx = platform::gfx;
using platform::Value;

class ChoicesRender : public stage_test::Stage {
 protected:
  void SetUp() override {
    if (!open(gfx::DeviceKind::Offscreen))
      GTEST_SKIP() << "no OpenGL context could be created on the offscreen device; render test skipped";
    black = solid_sprite(16, 16, 0x000000);
    idle = solid_sprite(300, 100, 0x404040);
    hover = solid_sprite(300, 100, 0x00C000);
    pen_mark = solid_sprite(10, 10, 0xFF00FF);
    font = gfx::font_find("fnt_default");
    harness().move_mouse_room(-500, -500);
  }
  gfx::Pixel pixel(int x, int y) { return gfx::surface_read_pixel(gfx::application_surface(), x, y); }
  void backdrop() { orvik_scene_create("backdrop", black, 0, 0, 1000, 1, 0, -4, 0); }
  int black = -1, idle = -1, hover = -1, pen_mark = -1, font = -1;
};

void expect_near(gfx::Pixel p, int r, int g, int b, int tolerance = 6) {
  EXPECT_NEAR(p.r, r, tolerance) << "red";
  EXPECT_NEAR(p.g, g, tolerance) << "green";
  EXPECT_NEAR(p.b, b, tolerance) << "blue";
}

// A full block caption covers the middle of the plate, so its tint can be read there.
constexpr const char* block_caption = "\xE2\x96\x88\xE2\x96\x88";

TEST_F(ChoicesRender, AnOptionShowsItsStateSpriteAndTheTintedCaption) {
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      if (orvik_option("q", 100, 50, 0, 0, -1, -1))
        orvik_option_create_transformed("a", block_caption, idle, hover, -1, 200, 100, 0, font, 0x0000FF, 0,
                                        0, 1, 0xFF0000, 0, 0, 1, 0xFFFFFF, 0.01, -4, 0);
    }
  };
  run(2);
  // Placed at block origin (100, 50) + (200, 100): the plate spans 300..599 x 150..249.
  expect_near(pixel(310, 160), 64, 64, 64);
  expect_near(pixel(450, 200), 255, 0, 0);  // idle caption colour: red
  expect_near(pixel(290, 160), 0, 0, 0);
  harness().move_mouse_room(320, 170);
  run(2);
  EXPECT_EQ(state().option_hover, Value("a"));
  expect_near(pixel(310, 160), 0, 192, 0);  // the hover sprite
  expect_near(pixel(450, 200), 0, 0, 255);  // hover caption colour: blue
}

TEST_F(ChoicesRender, AButtonWithoutAHoverSpriteShowsOnlyItsCaptionWhileHovered) {
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      orvik_button_create_transformed("b", block_caption, idle, -1, -1, 800, 600, 0, font, 0xFFFFFF, 0, 0, 1,
                                      0x00FF00, 0, 0, 1, 0xFFFFFF, 0.01, -4, 0);
    }
  };
  run(2);
  expect_near(pixel(810, 610), 64, 64, 64);
  harness().move_mouse_room(820, 620);
  run(2);
  EXPECT_EQ(state().button_hover, Value("b"));
  expect_near(pixel(810, 610), 0, 0, 0);    // no hover sprite
  expect_near(pixel(950, 650), 0, 255, 0);  // the caption in the hover colour
}

TEST_F(ChoicesRender, APromptStandsAtThePenOnceTheTextIsTyped) {
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      orvik_text_create("txt", "", "Hello", 200, 300, 0, 1000, font, 16777215, -4, 0);
      orvik_prompt_create("prompt", pen_mark, -4, -4, pos_auto, pos_auto, 0, -4, 0);
    }
  };
  run(60);
  platform::Handle texts = state().ds_text;
  ASSERT_EQ(cell(texts, col::text::char_index, 0), cell(texts, col::text::char_count, 0));
  double px = 200 + cell(texts, col::text::char_x, 0), py = 300 + cell(texts, col::text::char_y, 0);
  EXPECT_EQ(cell(state().ds_prompt, col::drawn_x, 0), px);
  EXPECT_EQ(cell(state().ds_prompt, col::drawn_y, 0), py);
  expect_near(pixel(static_cast<int>(px) + 5, static_cast<int>(py) + 5), 255, 0, 255);
  ov_ui_alpha = 0;  // an invisible interface hides the prompt
  ov_ui_visible = 0;
  run(1);
  expect_near(pixel(static_cast<int>(px) + 5, static_cast<int>(py) + 5), 0, 0, 0);
}

}  // namespace
