// One frame with a bit of everything (sprite, surface with corner colours, textured mesh,
// Turkish text), written as a PNG for a look and checked at a few places.
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>

#include "gfx_support.hpp"
#include "platform/gfx/fonts.hpp"

namespace {

using namespace platform::gfx;
using gfx_test::Render;

TEST_F(Render, ShowcaseFrame) {
  window_set_size(640, 360);
  std::vector<std::uint8_t> ball(64 * 64 * 4);
  for (int p = 0; p < 64 * 64; ++p) {
    int x = p % 64 - 32, y = p / 64 - 32;
    std::uint8_t* d = &ball[static_cast<std::size_t>(p * 4)];
    d[0] = 250;
    // y runs from -32 to 31, so green stays between 24 and 213 and never wraps in the byte.
    d[1] = static_cast<std::uint8_t>(120 + y * 3);
    d[2] = 40;
    // Opaque inside a radius of 31 and transparent outside it, so the square's corners do not
    // show.
    d[3] = x * x + y * y < 31 * 31 ? 255 : 0;
  }
  // The origin (32, 32) is the ball's middle, where y is 0. Drawn at (70, 70), it puts the colour
  // (250, 120, 40) on that pixel.
  int spr = sprite_add_from_pixels(ball.data(), 64, 64, 1, 32, 32, "ball");
  int font = font_add("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", 30, "story");
  int panel = surface_create(160, 100);

  frame_begin(640, 360);
  view_begin(0, 0, 640, 360, 0, 0, 0, 640, 360);
  draw_clear(make_colour_rgb(20, 24, 40));
  // The panel is filled inside the open view, and its target is reset before it is drawn as a
  // texture.
  surface_set_target(panel);
  draw_clear_alpha(c_white, 1);
  draw_set_colour(c_black);
  draw_circle(80, 50, 30, true);
  draw_text(8, 4, "panel");
  surface_reset_target();
  draw_sprite_ext(spr, 0, 70, 70, 1, 1, 0, c_white, 1);
  // The panel covers (150, 20) to (310, 120) with red at the top left and blue at the bottom
  // right. The checks sit a few pixels inside those corners, so their tolerance of 12 allows for
  // the gradient.
  draw_surface_general(panel, 0, 0, 160, 100, 150, 20, 1, 1, 0, c_red, c_green, c_blue, c_yellow, 1);
  // A waving mesh of the panel: 8 columns of triangles.
  std::vector<Vertex> mesh;
  for (int i = 0; i < 8; ++i) {
    // Neighbouring columns compute their shared edge from the same c, so the strips meet without
    // gaps. 6.28 is about one full sine period across the width, moving points up or down by up to
    // 12 pixels.
    auto at = [](int c, int r) {
      double u = c / 8.0, v = r;
      return Vertex{static_cast<float>(350 + u * 240),
                    static_cast<float>(20 + v * 100 + std::sin(u * 6.28) * 12),
                    static_cast<float>(u),
                    static_cast<float>(v),
                    c_white,
                    1};
    };
    Vertex tl = at(i, 0), tr = at(i + 1, 0), bl = at(i, 1), br = at(i + 1, 1);
    mesh.insert(mesh.end(), {tl, tr, bl, bl, tr, br});
  }
  draw_primitive_surface(Primitive::TriangleList, mesh, panel);
  draw_set_font(font);
  draw_set_colour(c_white);
  draw_text(20, 200, "Çağrı, ışık, gölge; İstanbul’da ‘şiir’ ve ÜÖ");
  view_end();
  gui_begin(640, 360);
  frame_present();

  std::string path = (gfx_test::temp_dir("showcase") / "showcase.png").string();
  ASSERT_TRUE(screenshot_save(path));
  std::printf("showcase written to %s\n", path.c_str());
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes the pixel step 4 bytes whatever the PNG holds; n only reports the
  // file's own count.
  std::uint8_t* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  auto at = [&](int x, int y) {
    const std::uint8_t* p = px + (y * w + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(gfx_test::near(at(70, 70), 250, 120, 40, 255, 4)) << at(70, 70);  // the sprite's centre
  EXPECT_TRUE(gfx_test::near(at(152, 22), 255, 0, 0, 255, 12)) << at(152, 22);  // panel corners tinted
  EXPECT_TRUE(gfx_test::near(at(307, 117), 0, 0, 255, 255, 12)) << at(307, 117);
  EXPECT_TRUE(gfx_test::near(at(5, 350), 20, 24, 40, 255, 2)) << at(5, 350);
  // The wave puts the mesh's top edge near y = 23 here, so y = 30 is inside it.
  EXPECT_GT(at(360, 30).r, 200);  // the mesh shows the white panel
  int ink = 0;                    // the text line has ink
  for (int y = 200; y < 240; ++y)
    for (int x = 20; x < 600; ++x) ink += at(x, y).r > 200;
  // The background's red is only 20 and the other drawings end above y = 200, so bright pixels in
  // this band come from the text.
  EXPECT_GT(ink, 500);
  stbi_image_free(px);
}

}  // namespace
