// Devices and the frame's passes: the `none` device keeps sizes, the offscreen device
// letterboxes the application surface, lays the GUI over it and writes screenshots.
#include <stb/stb_image.h>

#include "gfx_support.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/shaders.hpp"

namespace {

using namespace platform::gfx;
using gfx_test::Render;

TEST(GfxNoneDevice, KeepsSizesAndDrawsNothing) {
  ASSERT_TRUE(gfx_test::open_device(DeviceKind::None, 640, 360));
  EXPECT_TRUE(device_is_open());
  EXPECT_FALSE(device_has_gl());
  EXPECT_EQ(device_kind(), DeviceKind::None);
  EXPECT_EQ(window_width(), 640);
  window_set_size(800, 600);
  EXPECT_EQ(window_height(), 600);
  window_set_fullscreen(true);
  EXPECT_TRUE(window_fullscreen());
  EXPECT_GT(display_width(), 0);

  int s = surface_create(30, 20);
  EXPECT_TRUE(surface_exists(s));
  EXPECT_EQ(surface_get_width(s), 30);
  surface_resize(s, 40, 10);
  EXPECT_EQ(surface_get_height(s), 10);
  EXPECT_TRUE(surface_set_target(s));
  EXPECT_EQ(surface_get_target(), s);
  draw_rectangle(0, 0, 10, 10, false);
  draw_text(0, 0, "nothing to see");
  Vertex v[3] = {};
  draw_primitive(Primitive::TriangleList, v);
  EXPECT_TRUE(surface_reset_target());
  EXPECT_EQ(surface_read_pixel(s, 1, 1), Pixel{});
  EXPECT_TRUE(surface_read_pixels(s, 0, 0, 4, 4).size() == 0 || surface_read_pixels(s, 0, 0, 4, 4)[3] == 0);
  surface_force_loss_all();
  EXPECT_FALSE(surface_exists(s));

  frame_begin(1920, 1080);
  EXPECT_EQ(surface_get_width(application_surface()), 1920);
  view_begin(0, 0, 1920, 1080, 0, 0, 0, 1920, 1080);
  draw_sprite(0, 0, 0, 0);
  view_end();
  gui_begin(1920, 1080);
  frame_present();
  platform::log_set_quiet(true);
  EXPECT_FALSE(screenshot_save("/tmp/none.png"));
  platform::log_set_quiet(false);
  device_close();
  EXPECT_FALSE(device_is_open());
  device_close();  // twice is harmless
}

TEST(GfxNoneDevice, ReopeningForgetsEverything) {
  ASSERT_TRUE(gfx_test::open_device(DeviceKind::None));
  auto px = gfx_test::solid_frames(2, 2, {c_red});
  int spr = sprite_add_from_pixels(px.data(), 2, 2, 1, 0, 0);
  int s = surface_create(4, 4);
  ASSERT_TRUE(gfx_test::open_device(DeviceKind::None));
  EXPECT_FALSE(sprite_exists(spr));
  EXPECT_FALSE(surface_exists(s));
  EXPECT_TRUE(surface_exists(application_surface()));
  device_close();
}

struct Png {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  Pixel at(int x, int y) const {
    const std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
};

Png read_png(const std::string& path) {
  Png png;
  int n = 0;
  std::uint8_t* data = stbi_load(path.c_str(), &png.w, &png.h, &n, 4);
  if (!data) return png;
  png.px.assign(data, data + png.w * png.h * 4);
  stbi_image_free(data);
  return png;
}

// Window 320 x 180 and a square application surface: bars left and right.
void square_frame(int app_colour, int gui_colour) {
  frame_begin(100, 100);
  view_begin(0, 0, 100, 100, 0, 0, 0, 100, 100);
  draw_set_colour(app_colour);
  draw_rectangle(0, 0, 100, 100, false);
  view_end();
  gui_begin(100, 100);
  EXPECT_EQ(surface_get_target(), -1);
  draw_set_colour(gui_colour);
  draw_rectangle(0, 0, 10, 10, false);
  frame_present();
}

TEST_F(Render, FrameIsLetterboxedWithTheGuiOnTop) {
  square_frame(c_red, c_green);
  WindowRect r = app_surface_window_rect();
  EXPECT_EQ(r.x, 70);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 180);
  EXPECT_EQ(r.height, 180);
  EXPECT_EQ(gui_width(), 100);
  std::string path = (gfx_test::temp_dir("shot") / "frame.png").string();
  ASSERT_TRUE(screenshot_save(path));
  Png png = read_png(path);
  ASSERT_EQ(png.w, 320);
  ASSERT_EQ(png.h, 180);
  EXPECT_TRUE(gfx_test::near(png.at(10, 90), 0, 0, 0, 255)) << png.at(10, 90);      // bar
  EXPECT_TRUE(gfx_test::near(png.at(160, 90), 255, 0, 0, 255)) << png.at(160, 90);  // the room
  EXPECT_TRUE(gfx_test::near(png.at(72, 2), 0, 255, 0, 255)) << png.at(72, 2);      // GUI (0, 0) scaled 1.8
  EXPECT_TRUE(gfx_test::near(png.at(86, 16), 0, 255, 0, 255)) << png.at(86, 16);
  EXPECT_TRUE(gfx_test::near(png.at(90, 20), 255, 0, 0, 255)) << png.at(90, 20);
  EXPECT_TRUE(gfx_test::near(png.at(300, 170), 0, 0, 0, 255)) << png.at(300, 170);
}

TEST_F(Render, ScreenshotIsTheLastPresentedFrame) {
  std::string path = (gfx_test::temp_dir("shot2") / "frame.png").string();
  platform::log_set_quiet(true);
  EXPECT_FALSE(screenshot_save(path));  // nothing presented yet
  platform::log_set_quiet(false);
  square_frame(c_blue, c_blue);
  ASSERT_TRUE(screenshot_save(path));
  Png png = read_png(path);
  ASSERT_EQ(png.w, 320);
  EXPECT_TRUE(gfx_test::near(png.at(160, 90), 0, 0, 255, 255)) << png.at(160, 90);
  // A frame under way draws over the surface the last one was composed from: a screenshot
  // is taken between frames.
  frame_begin(100, 100);
  draw_set_colour(c_yellow);
  draw_rectangle(0, 0, 100, 100, false);
  gui_begin(100, 100);
  platform::log_set_quiet(true);
  EXPECT_FALSE(screenshot_save(path));
  platform::log_set_quiet(false);
  frame_present();
  ASSERT_TRUE(screenshot_save(path));
  EXPECT_TRUE(gfx_test::near(read_png(path).at(160, 90), 255, 255, 0, 255));
  platform::log_set_quiet(true);
  EXPECT_FALSE(screenshot_save("/nonexistent-dir/x.png"));
  platform::log_set_quiet(false);
}

// A frame the same as the one before, with nothing else drawn or uploaded in between, is
// not drawn again; whatever changes a pixel, a texture or the window draws the next one.
TEST_F(Render, AnUnchangedFrameIsNotDrawnAgain) {
  std::string path = (gfx_test::temp_dir("shot4") / "frame.png").string();
  auto frame = [&](int colour) {
    square_frame(colour, c_green);
    return draw_stats_last_frame().drawn;
  };
  EXPECT_TRUE(frame(c_red));
  EXPECT_FALSE(frame(c_red));
  EXPECT_FALSE(frame(c_red));
  ASSERT_TRUE(screenshot_save(path));  // the kept frame is still what a screenshot shows
  EXPECT_TRUE(gfx_test::near(read_png(path).at(160, 90), 255, 0, 0, 255));
  EXPECT_TRUE(frame(c_blue));
  EXPECT_FALSE(frame(c_blue));

  // Drawing into another surface between frames may change what the frame samples.
  int s = canvas(8, 8);
  surface_set_target(s);
  draw_set_colour(c_white);
  draw_rectangle(0, 0, 8, 8, false);
  surface_reset_target();
  EXPECT_TRUE(frame(c_blue));
  EXPECT_FALSE(frame(c_blue));

  // A texture made between frames.
  auto px = gfx_test::solid_frames(2, 2, {c_red});
  int spr = sprite_add_from_pixels(px.data(), 2, 2, 1, 0, 0);
  frame_begin(100, 100);
  draw_sprite(spr, 0, 0, 0);
  gui_begin(100, 100);
  frame_present();
  EXPECT_TRUE(draw_stats_last_frame().drawn);

  window_set_size(320, 180);  // the same size, yet the window's contents are drawn anew
  EXPECT_TRUE(frame(c_blue));
  window_notify_exposed();
  EXPECT_TRUE(frame(c_blue));
  EXPECT_FALSE(frame(c_blue));
}

// A frame that differs from the one before in a small part draws only that part again; what
// it shows is what drawing it whole shows, and the window's frame follows it.
TEST_F(Render, AFrameThatChangesInAPartDrawsThatPartAgain) {
  auto frame = [&](int square_x) {
    frame_begin(100, 100);
    view_begin(0, 0, 100, 100, 0, 0, 0, 100, 100);
    draw_set_colour(c_red);
    draw_rectangle(0, 0, 100, 100, false);
    draw_set_colour(c_yellow);
    draw_rectangle(square_x, 40, square_x + 9, 49, false);
    view_end();
    gui_begin(100, 100);
    frame_present();
  };
  frame(10);
  EXPECT_EQ(draw_stats_last_frame().surface_pixels_drawn, -1);
  frame(30);  // the square moves: its old place and its new one are drawn again
  const std::int64_t drawn = draw_stats_last_frame().surface_pixels_drawn;
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, 100 * 100 / 4);
  std::string path = (gfx_test::temp_dir("shot6") / "frame.png").string();
  ASSERT_TRUE(screenshot_save(path));
  Png png = read_png(path);
  // Window 320 x 180, the surface letterboxed at 70, 0 and scaled 1.8.
  auto at = [&](int x, int y) { return png.at(70 + static_cast<int>(x * 1.8), static_cast<int>(y * 1.8)); };
  EXPECT_TRUE(gfx_test::near(at(14, 44), 255, 0, 0, 255)) << at(14, 44);  // the old place, red again
  EXPECT_TRUE(gfx_test::near(at(34, 44), 255, 255, 0, 255)) << at(34, 44);
  EXPECT_TRUE(gfx_test::near(at(80, 80), 255, 0, 0, 255)) << at(80, 80);
  EXPECT_EQ(surface_read_pixel(application_surface(), 14, 44), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(surface_read_pixel(application_surface(), 34, 44), (Pixel{255, 255, 0, 255}));

  // A picture the frame draws changed between frames: the whole frame is drawn again, though
  // its calls differ from the last only in the square.
  int picture = canvas(100, 100);
  auto framed = [&](int square_x) {
    frame_begin(100, 100);
    view_begin(0, 0, 100, 100, 0, 0, 0, 100, 100);
    draw_surface(picture, 0, 0);
    draw_set_colour(c_yellow);
    draw_rectangle(square_x, 40, square_x + 9, 49, false);
    view_end();
    gui_begin(100, 100);
    frame_present();
  };
  framed(10);
  framed(30);
  surface_set_target(picture);
  draw_clear_alpha(c_blue, 1);
  surface_reset_target();
  framed(50);
  EXPECT_EQ(draw_stats_last_frame().surface_pixels_drawn, -1);
  EXPECT_EQ(surface_read_pixel(application_surface(), 80, 80), (Pixel{0, 0, 255, 255}));
}

// The window's part of a frame waits until a screenshot asks for it, and a draw into another
// surface in the middle of the frame sends what was kept first, in order.
TEST_F(Render, DrawsKeepTheirOrderAroundAnotherSurface) {
  int s = canvas(100, 100);
  surface_set_target(s);
  draw_clear_alpha(c_red, 1);
  surface_reset_target();
  frame_begin(100, 100);
  view_begin(0, 0, 100, 100, 0, 0, 0, 100, 100);
  draw_surface(s, 0, 0);  // red, as the surface is now
  surface_set_target(s);
  draw_clear_alpha(c_blue, 1);
  surface_reset_target();
  draw_surface_part(s, 0, 0, 50, 100, 0, 0);  // blue over the left half
  view_end();
  gui_begin(100, 100);
  frame_present();
  std::string path = (gfx_test::temp_dir("shot5") / "frame.png").string();
  ASSERT_TRUE(screenshot_save(path));
  Png png = read_png(path);
  EXPECT_TRUE(gfx_test::near(png.at(100, 90), 0, 0, 255, 255)) << png.at(100, 90);
  EXPECT_TRUE(gfx_test::near(png.at(220, 90), 255, 0, 0, 255)) << png.at(220, 90);
}

TEST_F(Render, UnbalancedTargetsAreUnwoundAtTheFrameEnd) {
  int s = canvas(8, 8);
  frame_begin(100, 100);
  surface_set_target(s);
  platform::log_set_quiet(true);
  frame_present();
  platform::log_set_quiet(false);
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_EQ(surface_get_target(), application_surface());
}

TEST_F(Render, WindowResizeChangesTheFramebuffer) {
  window_set_size(200, 100);
  EXPECT_EQ(window_width(), 200);
  square_frame(c_red, c_green);
  WindowRect r = app_surface_window_rect();
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.width, 100);
  std::string path = (gfx_test::temp_dir("shot3") / "frame.png").string();
  ASSERT_TRUE(screenshot_save(path));
  Png png = read_png(path);
  EXPECT_EQ(png.w, 200);
  EXPECT_EQ(png.h, 100);
}

}  // namespace
