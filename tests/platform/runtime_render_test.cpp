// The frame loop on the offscreen device: instances drawn through views into the
// application surface, and the draw switch keeping the last picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/draw.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"

namespace rt_test {
namespace {

using namespace platform;

// A 10 x 10 square at its position, in its colour.
struct Square : Instance {
  // Tests change this after the room has started, so the colour of a pixel tells which frame it
  // was last painted in.
  int colour = gfx::c_red;
  void draw() override {
    gfx::draw_set_colour(colour);
    gfx::draw_rectangle(x, y, x + 10, y + 10, false);
  }
};

HarnessOptions offscreen() {
  HarnessOptions o;
  o.device = gfx::DeviceKind::Offscreen;
  o.window_width = 640;
  o.window_height = 180;
  auto dir = std::filesystem::temp_directory_path() / "orvik_rt_render_assets";
  std::filesystem::create_directories(dir);
  o.asset_root = dir.string();
  return o;
}

class RuntimeRender : public ::testing::Test {
 protected:
  void SetUp() override {
    log_set_quiet(true);  // the empty asset folder has no lists
    // The harness is built here and not as a plain member, so each test gets a new one with the
    // offscreen options.
    h = std::make_unique<Harness>(offscreen());
    log_set_quiet(false);
    // A skip inside SetUp also stops the test body, so no test reads pixels without a GL context;
    // TearDown still runs.
    if (!h->device_ok() || !gfx::device_has_gl())
      GTEST_SKIP() << "no offscreen GL context; render test skipped";
  }
  void TearDown() override { h.reset(); }
  static gfx::Pixel at(int x, int y) { return gfx::surface_read_pixel(gfx::application_surface(), x, y); }
  std::unique_ptr<Harness> h;
};

// Each channel may differ by up to 3 of 255, so small rounding in the drawn colour does not fail a
// test.
bool is(const gfx::Pixel& p, int r, int g, int b) {
  return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

TEST_F(RuntimeRender, EachViewShowsItsCameraInItsPort) {
  int square = register_object<Square>("obj_rt_square");
  RoomDef room = room_make("rm_rt_render", 1000, 1000);
  room.views_enabled = true;
  room.views[0] = view_make(100, 100, 320, 180, 0, 0, 320, 180);
  // 640 x 360 room units go into a 320 x 180 port, and the port starts at x 320, right beside view
  // 0's.
  room.views[1] = view_make(0, 0, 640, 360, 320, 0, 320, 180);  // half scale
  room.instances.push_back({square, 150, 150, 0, nullptr});
  register_room(room);
  ASSERT_TRUE(h->start("rm_rt_render"));
  // Both ports lie side by side, 0 to 320 and 320 to 640, so the surface must be 640 wide before
  // the frame is drawn.
  app_surface_resize(640, 180);
  h->run(1);
  EXPECT_EQ(gfx::surface_get_width(gfx::application_surface()), 640);
  // View 0: room (150, 150) is port pixel (50, 50).
  EXPECT_TRUE(is(at(55, 55), 255, 0, 0));
  // Port pixel (45, 45) is room (145, 145), just outside the corner of the square at 150.
  EXPECT_TRUE(is(at(45, 45), 0, 0, 0));
  // View 1 at half scale: room (150..160) is port pixels 75..80, at x 320 + 75.
  EXPECT_TRUE(is(at(320 + 77, 77), 255, 0, 0));
  // Port x 72 is room 144, left of the square, and 83 on the next line is room 166, past its right
  // edge at 160.
  EXPECT_TRUE(is(at(320 + 72, 77), 0, 0, 0));
  EXPECT_TRUE(is(at(320 + 83, 77), 0, 0, 0));
}

int plain_room() {
  int square = register_object<Square>("obj_rt_square");
  RoomDef room = room_make("rm_rt_render_plain", 320, 90);
  room.instances.push_back({square, 20, 30, 0, nullptr});
  return register_room(room);
}

TEST_F(RuntimeRender, WithoutViewsTheRoomFillsTheSurfaceAndTheSwitchKeepsTheLastFrame) {
  ASSERT_TRUE(h->start(plain_room()));
  h->run(1);
  EXPECT_EQ(gfx::surface_get_width(gfx::application_surface()), 320);
  // The square covers 20 to 30 by 30 to 40, so this is its middle.
  EXPECT_TRUE(is(at(25, 35), 255, 0, 0));
  auto* s = static_cast<Square*>(instance_find(object_of<Square>(), 0));
  s->colour = gfx::c_blue;
  set_draw_events_enabled(false);
  h->run(2);
  EXPECT_TRUE(is(at(25, 35), 255, 0, 0)) << "nothing is drawn while the switch is off";
  EXPECT_EQ(gfx::draw_stats_last_frame().batches, 2) << "the last presented frame is still the first";
  set_draw_events_enabled(true);
  h->run(1);
  // Two rectangles of two triangles each make 2 x 6 = 12 vertices.
  EXPECT_EQ(gfx::draw_stats_last_frame().vertices, 12) << "the square and the surface's quad";
}

TEST_F(RuntimeRender, DrawingResumesOnTheSurfaceAfterTheSwitch) {
  ASSERT_TRUE(h->start(plain_room()));
  h->run(1);
  static_cast<Square*>(instance_find(object_of<Square>(), 0))->colour = gfx::c_blue;
  set_draw_events_enabled(false);
  h->run(2);
  set_draw_events_enabled(true);
  h->run(1);
  // Blue was set after the only red frame, so it can come only from the frame drawn once the
  // switch was on again.
  EXPECT_TRUE(is(at(25, 35), 0, 0, 255));
}

}  // namespace
}  // namespace rt_test
