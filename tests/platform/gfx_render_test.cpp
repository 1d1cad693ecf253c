// Render tests on the offscreen device: what lands in a surface, read back pixel by pixel.
#include <cmath>
#include <functional>

#include "gfx_support.hpp"
#include "platform/gfx/shaders.hpp"

namespace {

using namespace platform::gfx;
using gfx_test::Render;

TEST_F(Render, RectangleCornerColoursBlendAcrossTheArea) {
  int s = canvas();
  ASSERT_TRUE(surface_set_target(s));
  draw_rectangle_colour(0, 0, 64, 64, c_red, c_green, c_blue, c_yellow, false);
  surface_reset_target();
  // Pixel centres sit half a pixel inside, so the corners carry a trace of their neighbours.
  EXPECT_PIXEL_TOL(s, 0, 0, 255, 0, 0, 255, 6);
  EXPECT_PIXEL_TOL(s, 63, 0, 0, 255, 0, 255, 6);
  EXPECT_PIXEL_TOL(s, 63, 63, 0, 0, 255, 255, 6);
  EXPECT_PIXEL_TOL(s, 0, 63, 255, 255, 0, 255, 6);
  // The middle mixes all four: red 2/4, green 2/4, blue 1/4.
  Pixel mid = surface_read_pixel(s, 32, 32);
  EXPECT_NEAR(mid.r, 128, 12);
  EXPECT_NEAR(mid.g, 128, 12);
  EXPECT_NEAR(mid.b, 64, 12);
}

TEST_F(Render, SurfaceDrawnWithFourCornerColoursAndAlpha) {
  int src = canvas(32, 32);
  surface_clear(src, c_white, 1);
  int s = canvas();
  surface_set_target(s);
  draw_surface_general(src, 0, 0, 32, 32, 16, 16, 1, 1, 0, c_red, c_green, c_blue, c_white, 0.5);
  surface_reset_target();
  // Straight alpha over transparent black: colour x 0.5, alpha 0.5.
  EXPECT_PIXEL_TOL(s, 16, 16, 128, 0, 0, 128, 6);
  EXPECT_PIXEL_TOL(s, 47, 16, 0, 128, 0, 128, 6);
  EXPECT_PIXEL_TOL(s, 47, 47, 0, 0, 128, 128, 6);
  EXPECT_PIXEL_TOL(s, 16, 47, 128, 128, 128, 128, 6);
  EXPECT_PIXEL(s, 15, 15, 0, 0, 0, 0);
  EXPECT_PIXEL(s, 48, 48, 0, 0, 0, 0);
}

struct BlendCase {
  const char* name;
  int dst_colour;
  double dst_alpha;
  int src_colour;
  double src_alpha;
  void (*mode)();
  int r, g, b, a;
};

TEST_F(Render, BlendModes) {
  const BlendCase cases[] = {
      {"normal", make_colour_rgb(0, 0, 255), 1, c_red, 0.5, [] { draw_set_blend_mode(BlendMode::Normal); },
       128, 0, 127, 255},
      {"add", make_colour_rgb(100, 100, 100), 1, make_colour_rgb(100, 50, 0), 1,
       [] { draw_set_blend_mode(BlendMode::Add); }, 200, 150, 100, 255},
      {"add saturates", make_colour_rgb(200, 200, 200), 1, make_colour_rgb(128, 128, 128), 1,
       [] { draw_set_blend_mode(BlendMode::Add); }, 255, 255, 255, 255},
      {"subtract", make_colour_rgb(200, 200, 200), 1, make_colour_rgb(64, 128, 255), 1,
       [] { draw_set_blend_mode(BlendMode::Subtract); }, 150, 100, 0, 255},
      // The speaker shade: colour scaled by 1 - overlay alpha, alpha kept.
      {"shade", make_colour_rgb(200, 100, 50), 1, c_black, 0.5,
       [] { draw_set_blend_mode_ext(BlendFactor::DestColour, BlendFactor::InvSrcAlpha); }, 100, 50, 25, 255},
      {"shade keeps transparency", make_colour_rgb(200, 100, 50), 0, c_black, 0.5,
       [] { draw_set_blend_mode_ext(BlendFactor::DestColour, BlendFactor::InvSrcAlpha); }, 100, 50, 25, 0},
      {"blending off replaces", make_colour_rgb(0, 0, 255), 1, c_red, 0.5,
       [] { draw_set_blend_enable(false); }, 255, 0, 0, 128},
      {"separate alpha factors", c_black, 0.25, c_white, 1,
       [] {
         draw_set_blend_mode_ext_sep(BlendFactor::One, BlendFactor::Zero, BlendFactor::Zero,
                                     BlendFactor::One);
       },
       255, 255, 255, 64},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    int s = canvas(8, 8);
    surface_clear(s, c.dst_colour, c.dst_alpha);
    surface_set_target(s);
    c.mode();
    draw_set_colour(c.src_colour);
    draw_set_alpha(c.src_alpha);
    draw_rectangle(0, 0, 8, 8, false);
    draw_reset_state();
    surface_reset_target();
    EXPECT_PIXEL(s, 4, 4, c.r, c.g, c.b, c.a);
    surface_free(s);
  }
}

TEST_F(Render, DrawStateGettersReturnWhatWasSet) {
  draw_set_colour(0x123456);
  draw_set_alpha(2.0);
  draw_set_halign(HAlign::Right);
  draw_set_valign(VAlign::Bottom);
  draw_set_texture_filter(true);
  draw_set_texture_repeat(true);
  draw_set_blend_mode(BlendMode::Add);
  EXPECT_EQ(draw_get_colour(), 0x123456);
  EXPECT_EQ(draw_get_alpha(), 1.0);  // clamped
  EXPECT_EQ(draw_get_halign(), HAlign::Right);
  EXPECT_EQ(draw_get_valign(), VAlign::Bottom);
  EXPECT_TRUE(draw_get_texture_filter());
  EXPECT_TRUE(draw_get_texture_repeat());
  EXPECT_EQ(draw_get_blend_mode().mode, BlendMode::Add);
  draw_set_blend_mode_ext(BlendFactor::DestColour, BlendFactor::InvSrcAlpha);
  BlendState custom = draw_get_blend_mode();
  EXPECT_EQ(custom.mode, BlendMode::Custom);
  EXPECT_EQ(custom.src_alpha, BlendFactor::DestColour);
  draw_set_blend_mode(BlendMode::Normal);
  draw_set_blend_state(custom);
  EXPECT_EQ(draw_get_blend_mode(), custom);
  draw_reset_state();
  EXPECT_EQ(draw_get_colour(), c_white);
  EXPECT_EQ(draw_get_blend_mode().mode, BlendMode::Normal);
  EXPECT_FALSE(draw_get_texture_repeat());
}

// Which pixels an 8 x 4 sprite covers when drawn at (20, 20) with origin (0, 0).
struct Placement {
  const char* name;
  double xscale, yscale, rot;
  int inside_x, inside_y;    // a pixel that must be covered
  int outside_x, outside_y;  // one that must not
};

TEST_F(Render, SpriteRotationIsCounterClockwiseAboutTheOrigin) {
  auto px = gfx_test::solid_frames(8, 4, {c_red});
  int spr = sprite_add_from_pixels(px.data(), 8, 4, 1, 0, 0);
  const Placement cases[] = {
      {"unturned", 1, 1, 0, 27, 23, 29, 21},
      {"90 turns the top edge upward", 1, 1, 90, 21, 13, 25, 21},
      {"180", 1, 1, 180, 13, 17, 25, 21},
      {"270 turns it downward", 1, 1, 270, 17, 27, 21, 13},
      {"mirrored by a negative scale", -1, 1, 0, 13, 21, 21, 21},
      {"doubled", 2, 2, 0, 35, 27, 37, 21},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    int s = canvas();
    surface_set_target(s);
    draw_sprite_ext(spr, 0, 20, 20, c.xscale, c.yscale, c.rot, c_white, 1);
    surface_reset_target();
    EXPECT_PIXEL(s, c.inside_x, c.inside_y, 255, 0, 0, 255);
    EXPECT_PIXEL(s, c.outside_x, c.outside_y, 0, 0, 0, 0);
    surface_free(s);
  }
}

TEST_F(Render, SpriteOriginLandsOnThePosition) {
  auto px = gfx_test::solid_frames(10, 10, {c_green});
  int spr = sprite_add_from_pixels(px.data(), 10, 10, 1, 5, 5);
  int s = canvas();
  surface_set_target(s);
  draw_sprite(spr, 0, 30, 30);
  surface_reset_target();
  EXPECT_PIXEL(s, 25, 25, 0, 255, 0, 255);
  EXPECT_PIXEL(s, 34, 34, 0, 255, 0, 255);
  EXPECT_PIXEL(s, 24, 30, 0, 0, 0, 0);
  EXPECT_PIXEL(s, 35, 30, 0, 0, 0, 0);
}

TEST_F(Render, SpriteFramesAreChosenByTheWholePartModuloTheCount) {
  auto px = gfx_test::solid_frames(4, 4, {c_red, c_green, c_blue});
  int spr = sprite_add_from_pixels(px.data(), 4, 4, 3, 0, 0);
  const struct {
    double frame;
    int r, g, b;
  } cases[] = {{0, 255, 0, 0}, {1.9, 0, 255, 0}, {3, 255, 0, 0}, {-1, 0, 0, 255}, {5.5, 0, 0, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    int s = canvas(4, 4);
    surface_set_target(s);
    draw_sprite(spr, c.frame, 0, 0);
    surface_reset_target();
    EXPECT_PIXEL(s, 1, 1, c.r, c.g, c.b, 255);
    surface_free(s);
  }
}

TEST_F(Render, PartDrawPlacesTheTopLeftAndClipsOrRepeats) {
  auto px = gfx_test::halves(16, 4, c_red, c_blue);
  int spr = sprite_add_from_pixels(px.data(), 16, 4, 1, 8, 2);  // origin is ignored by part draws
  int s = canvas();
  surface_set_target(s);
  // The blue half, then a part reaching 8 px past the right edge.
  draw_sprite_part(spr, 0, 8, 0, 8, 4, 0, 0);
  draw_sprite_part(spr, 0, 8, 0, 16, 4, 0, 10);
  draw_set_texture_repeat(true);
  draw_sprite_part(spr, 0, 8, 0, 16, 4, 0, 20);
  draw_set_texture_repeat(false);
  surface_reset_target();
  EXPECT_PIXEL(s, 0, 0, 0, 0, 255, 255);
  EXPECT_PIXEL(s, 7, 3, 0, 0, 255, 255);
  EXPECT_PIXEL(s, 8, 0, 0, 0, 0, 0);
  EXPECT_PIXEL(s, 4, 11, 0, 0, 255, 255);
  EXPECT_PIXEL(s, 12, 11, 0, 0, 0, 0);  // clipped: outside the frame
  EXPECT_PIXEL(s, 4, 21, 0, 0, 255, 255);
  EXPECT_PIXEL(s, 12, 21, 255, 0, 0, 255);  // repeated: the frame's left half again
}

TEST_F(Render, TextureRepeatOnASurfaceRegion) {
  int tile = canvas(8, 8);
  surface_set_target(tile);
  draw_set_colour(c_red);
  draw_rectangle(0, 0, 4, 8, false);
  draw_set_colour(c_green);
  draw_rectangle(4, 0, 8, 8, false);
  surface_reset_target();
  for (bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "repeat on" : "repeat off");
    int s = canvas(32, 8);
    surface_set_target(s);
    draw_set_texture_repeat(repeat);
    // A region from 8 px left of the surface to 16 px right of it, drawn at x = 0.
    draw_surface_general(tile, -8, 0, 32, 8, 0, 0, 1, 1, 0, c_white, c_white, c_white, c_white, 1);
    draw_set_texture_repeat(false);
    surface_reset_target();
    if (repeat) {
      EXPECT_PIXEL(s, 1, 4, 255, 0, 0, 255);
      EXPECT_PIXEL(s, 5, 4, 0, 255, 0, 255);
      EXPECT_PIXEL(s, 25, 4, 255, 0, 0, 255);
      EXPECT_PIXEL(s, 29, 4, 0, 255, 0, 255);
    } else {
      EXPECT_PIXEL(s, 1, 4, 0, 0, 0, 0);
      EXPECT_PIXEL(s, 9, 4, 255, 0, 0, 255);
      EXPECT_PIXEL(s, 13, 4, 0, 255, 0, 255);
      EXPECT_PIXEL(s, 17, 4, 0, 0, 0, 0);
    }
    surface_free(s);
  }
}

TEST_F(Render, TiledSpriteCoversTheTargetFromItsOrigin) {
  auto px = gfx_test::halves(4, 4, c_red, c_green);
  int spr = sprite_add_from_pixels(px.data(), 4, 4, 1, 0, 0);
  int s = canvas(16, 16);
  surface_set_target(s);
  draw_sprite_tiled(spr, 0, 1, 0);  // repetitions start at x = 1, 5, 9, ... and at -3
  surface_reset_target();
  for (int y : {0, 7, 15}) {
    EXPECT_PIXEL(s, 0, y, 0, 255, 0, 255);  // the right half of the repetition at -3
    EXPECT_PIXEL(s, 1, y, 255, 0, 0, 255);
    EXPECT_PIXEL(s, 3, y, 0, 255, 0, 255);
    EXPECT_PIXEL(s, 13, y, 255, 0, 0, 255);
    EXPECT_PIXEL(s, 15, y, 0, 255, 0, 255);
  }
}

// Small repetitions, more than the view holds in one quad each, still cover it all.
TEST_F(Render, TiledSpriteOfSmallRepetitionsCoversALargeTarget) {
  auto px = gfx_test::halves(8, 8, c_red, c_green);
  int spr = sprite_add_from_pixels(px.data(), 8, 8, 1, 0, 0);
  for (double xs : {0.5, -0.5}) {
    SCOPED_TRACE(xs < 0 ? "mirrored" : "plain");
    int s = canvas(600, 600);  // 150 x 150 repetitions of 4 x 4 pixels
    surface_set_target(s);
    draw_sprite_tiled_ext(spr, 0, 0, 0, xs, 0.5, c_white, 1);
    surface_reset_target();
    // Plain, each repetition is red then green; mirrored, green then red.
    int first = xs < 0 ? 0 : 255, second = 255 - first;
    for (int x : {0, 300, 596})
      for (int y : {0, 301, 599}) {
        EXPECT_PIXEL(s, x, y, first, second, 0, 255);
        EXPECT_PIXEL(s, x + 3, y, second, first, 0, 255);
      }
    surface_free(s);
  }
}

TEST_F(Render, SurfaceTargetsNest) {
  int a = canvas(8, 8), b = canvas(8, 8);
  int app = application_surface();
  EXPECT_EQ(surface_get_target(), app);
  ASSERT_TRUE(surface_set_target(a));
  EXPECT_EQ(surface_get_target(), a);
  draw_set_colour(c_red);
  draw_rectangle(0, 0, 4, 8, false);
  ASSERT_TRUE(surface_set_target(b));
  EXPECT_EQ(surface_get_target(), b);
  draw_set_colour(c_green);
  draw_rectangle(0, 0, 8, 8, false);
  ASSERT_TRUE(surface_reset_target());
  EXPECT_EQ(surface_get_target(), a);
  draw_set_colour(c_blue);
  draw_rectangle(4, 0, 8, 8, false);  // into a again, not into b
  ASSERT_TRUE(surface_reset_target());
  EXPECT_EQ(surface_get_target(), app);
  platform::log_set_quiet(true);
  EXPECT_FALSE(surface_reset_target());
  platform::log_set_quiet(false);
  EXPECT_PIXEL(a, 1, 1, 255, 0, 0, 255);
  EXPECT_PIXEL(a, 6, 1, 0, 0, 255, 255);
  EXPECT_PIXEL(b, 1, 1, 0, 255, 0, 255);
  EXPECT_PIXEL(b, 6, 1, 0, 255, 0, 255);
}

TEST_F(Render, SurfaceCopyPlacesAPartAndClipsAtEdges) {
  int src = canvas(8, 8), dst = canvas(16, 16);
  surface_set_target(src);
  draw_set_colour(c_red);
  draw_rectangle(0, 0, 8, 4, false);
  draw_set_colour(c_blue);
  draw_rectangle(0, 4, 8, 8, false);
  surface_reset_target();
  surface_copy(dst, 4, 4, src);
  surface_copy_part(dst, 12, 0, src, 0, 4, 8, 4);  // the lower half, half of it off the edge
  surface_copy(src, 0, 0, src);                    // into itself: ignored
  EXPECT_PIXEL(dst, 3, 3, 0, 0, 0, 0);
  EXPECT_PIXEL(dst, 4, 4, 255, 0, 0, 255);
  EXPECT_PIXEL(dst, 11, 11, 0, 0, 255, 255);
  EXPECT_PIXEL(dst, 15, 3, 0, 0, 255, 255);
  EXPECT_PIXEL(dst, 15, 4, 0, 0, 0, 0);
}

TEST_F(Render, ApplicationSurfaceCopiesWhileItIsTheTarget) {
  frame_begin(64, 32);
  int app = application_surface();
  EXPECT_EQ(surface_get_width(app), 64);
  EXPECT_EQ(surface_get_height(app), 32);
  view_begin(0, 0, 64, 32, 0, 0, 0, 64, 32);
  draw_set_colour(c_yellow);
  draw_rectangle(10, 10, 20, 20, false);
  int snap = surface_create(64, 32);
  EXPECT_EQ(surface_get_target(), app);
  surface_copy(snap, 0, 0, app);
  draw_set_colour(c_blue);
  draw_rectangle(10, 10, 20, 20, false);  // drawn after the copy: not in it
  view_end();
  gui_begin(64, 32);
  frame_present();
  EXPECT_PIXEL(snap, 15, 15, 255, 255, 0, 255);
  EXPECT_PIXEL(snap, 5, 5, 0, 0, 0, 255);
}

// A read-back must see the last draw into a surface even while the GPU is still busy with
// it: here the surface has just been drawn into another, freshly cleared target, which is
// what every frame does with the application surface. Many rounds, so that a read that
// does not wait falls behind the queued draws.
TEST_F(Render, ReadBackSeesTheLastDrawOfASurfaceThatWasThenSampled) {
  int src = canvas(320, 90), dst = canvas(640, 180);
  for (int round = 0; round < 24; ++round) {
    int colour = round % 2 ? c_blue : c_red;
    surface_set_target(src);
    draw_clear(c_black);
    draw_set_colour(colour);
    draw_rectangle(10, 10, 20, 20, false);
    surface_reset_target();
    surface_set_target(dst);
    draw_clear(c_black);
    draw_surface_stretched(src, 0, 0, 640, 180);
    surface_reset_target();
    int blue = colour == c_blue ? 255 : 0;
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_PIXEL(src, 15, 15, 255 - blue, 0, blue, 255);
  }
  // Read only now: reading the target each round would wait for the queue and hide a
  // read of the source that does not.
  EXPECT_PIXEL(dst, 30, 30, 0, 0, 255, 255);
}

TEST_F(Render, EachPresentedFrameCanBeReadFromTheApplicationSurface) {
  for (int frame = 0; frame < 24; ++frame) {
    int colour = frame % 2 ? c_blue : c_red;
    frame_begin(64, 32);
    view_begin(0, 0, 64, 32, 0, 0, 0, 64, 32);
    draw_set_colour(colour);
    draw_rectangle(10, 10, 20, 20, false);
    view_end();
    gui_begin(64, 32);
    frame_present();
    int blue = colour == c_blue ? 255 : 0;
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_PIXEL(application_surface(), 15, 15, 255 - blue, 0, blue, 255);
    EXPECT_PIXEL(application_surface(), 5, 5, 0, 0, 0, 255);
  }
}

TEST_F(Render, LostSurfacesAreGoneUntilMadeAgain) {
  int s = canvas(8, 8);
  frame_begin(32, 32);
  ASSERT_TRUE(surface_set_target(s));
  surface_force_loss_all();
  EXPECT_FALSE(surface_exists(s));
  EXPECT_EQ(surface_get_width(s), 0);
  EXPECT_FALSE(surface_exists(application_surface()));
  // Draws meant for the lost target are dropped; the stack still unwinds.
  draw_rectangle(0, 0, 8, 8, false);
  EXPECT_TRUE(surface_reset_target());
  EXPECT_FALSE(surface_set_target(s));
  EXPECT_EQ(surface_read_pixel(s, 0, 0), Pixel{});
  draw_surface(s, 0, 0);
  surface_free(s);
  int again = surface_create(8, 8);
  EXPECT_NE(again, s);
  EXPECT_TRUE(surface_exists(again));
  frame_begin(32, 32);  // the device makes its own surface again
  EXPECT_TRUE(surface_exists(application_surface()));
  EXPECT_EQ(surface_get_width(application_surface()), 32);
}

TEST_F(Render, SurfaceResizeClearsAndKeepsTheHandle) {
  int s = canvas(8, 8);
  surface_clear(s, c_red, 1);
  surface_resize(s, 16, 4);
  EXPECT_EQ(surface_get_width(s), 16);
  EXPECT_EQ(surface_get_height(s), 4);
  EXPECT_PIXEL(s, 1, 1, 0, 0, 0, 0);
  platform::log_set_quiet(true);
  EXPECT_EQ(surface_create(0, 8), -1);
  EXPECT_EQ(surface_create(8, 1 << 20), -1);
  platform::log_set_quiet(false);
}

// Surfaces that are made, resized, copied between and freed without ever being drawn cost
// the GPU nothing, and read as a new surface does; the first draw makes the framebuffer.
TEST_F(Render, SurfacesGetTheirFramebufferWhenFirstNeeded) {
  const int before = surface_storage_count();
  int a = surface_create(64, 32), b = surface_create(16, 16);
  surface_resize(b, 64, 32);
  surface_copy(b, 0, 0, a);
  surface_clear(a, c_black, 0);
  EXPECT_EQ(surface_storage_count(), before);
  EXPECT_EQ(surface_get_width(b), 64);
  EXPECT_PIXEL(b, 3, 3, 0, 0, 0, 0);
  ASSERT_EQ(surface_read_pixels(a, 0, 0, 64, 32).size(), 64u * 32u * 4u);

  ASSERT_TRUE(surface_set_target(a));
  draw_rectangle_colour(0, 0, 64, 32, c_red, c_red, c_red, c_red, false);
  surface_reset_target();
  EXPECT_EQ(surface_storage_count(), before + 1);
  surface_copy(b, 0, 0, a);  // a drawn source gives the destination its framebuffer
  EXPECT_EQ(surface_storage_count(), before + 2);
  EXPECT_PIXEL(b, 10, 10, 255, 0, 0, 255);
  int c = surface_create(8, 8);
  surface_copy(b, 4, 4, c);  // a never-drawn source clears the part, and still needs nothing
  EXPECT_EQ(surface_storage_count(), before + 2);
  EXPECT_PIXEL(b, 5, 5, 0, 0, 0, 0);
  EXPECT_PIXEL(b, 11, 6, 0, 0, 0, 0);
  EXPECT_PIXEL(b, 12, 5, 255, 0, 0, 255);
  EXPECT_PIXEL(b, 2, 2, 255, 0, 0, 255);
  surface_free(c);
  surface_free(a);
  surface_free(b);
  EXPECT_EQ(surface_storage_count(), before);
}

TEST_F(Render, TrianglesTakeVertexColoursAndTextureCoordinates) {
  int tex = canvas(2, 2);
  surface_set_target(tex);
  const int texels[4] = {c_red, c_green, c_white, c_blue};  // row by row
  for (int i = 0; i < 4; ++i) {
    draw_set_colour(texels[i]);
    draw_rectangle(i % 2, i / 2, i % 2 + 1, i / 2 + 1, false);
  }
  surface_reset_target();
  int s = canvas(32, 32);
  surface_set_target(s);
  Vertex opaque[3] = {{0, 0, 0, 0, c_red, 1}, {16, 0, 0, 0, c_red, 1}, {0, 16, 0, 0, c_red, 1}};
  Vertex faint[3] = {{0, 16, 0, 0, c_green, 0.5}, {16, 16, 0, 0, c_green, 0.5}, {0, 32, 0, 0, c_green, 0.5}};
  draw_primitive(Primitive::TriangleList, opaque);
  draw_primitive(Primitive::TriangleList, faint);
  // A strip of two triangles covering (16, 16)-(32, 32), mapped onto the 2 x 2 surface.
  Vertex strip[4] = {{16, 16, 0, 0}, {32, 16, 1, 0}, {16, 32, 0, 1}, {32, 32, 1, 1}};
  draw_primitive_surface(Primitive::TriangleStrip, strip, tex);
  surface_reset_target();
  EXPECT_PIXEL(s, 1, 1, 255, 0, 0, 255);
  EXPECT_PIXEL(s, 1, 17, 0, 128, 0, 128);
  EXPECT_PIXEL(s, 17, 17, 255, 0, 0, 255);
  EXPECT_PIXEL(s, 30, 17, 0, 255, 0, 255);
  EXPECT_PIXEL(s, 17, 30, 255, 255, 255, 255);
  EXPECT_PIXEL(s, 30, 30, 0, 0, 255, 255);
}

TEST_F(Render, MeshOnAPageSpriteSamplesOnlyItsFrame) {
  // Two sprites share a page; a mesh over the second must not show the first.
  auto a = gfx_test::solid_frames(8, 8, {c_red});
  auto b = gfx_test::solid_frames(8, 8, {c_green});
  sprite_add_from_pixels(a.data(), 8, 8, 1, 0, 0);
  int green = sprite_add_from_pixels(b.data(), 8, 8, 1, 0, 0);
  Texture t = sprite_get_texture(green, 0);
  EXPECT_FALSE(t.whole);
  EXPECT_EQ(t.texture_width, texture_page_size);
  int s = canvas(16, 16);
  surface_set_target(s);
  Vertex quad[6] = {{0, 0, 0, 0}, {16, 0, 1, 0}, {0, 16, 0, 1}, {0, 16, 0, 1}, {16, 0, 1, 0}, {16, 16, 1, 1}};
  draw_primitive_sprite(Primitive::TriangleList, quad, green, 0);
  surface_reset_target();
  for (int x : {0, 8, 15}) EXPECT_PIXEL(s, x, x, 0, 255, 0, 255);
}

TEST_F(Render, OutlinesAndLinesCoverTheirPixels) {
  int s = canvas(32, 32);
  surface_set_target(s);
  draw_rectangle(2, 2, 9, 9, true);
  draw_line_width(12, 20.5, 30, 20.5, 3);
  draw_set_colour(c_red);
  draw_circle_colour(24, 8, 6, c_red, c_blue, false);
  surface_reset_target();
  for (int i : {2, 5, 9}) {
    EXPECT_PIXEL(s, i, 2, 255, 255, 255, 255);
    EXPECT_PIXEL(s, i, 9, 255, 255, 255, 255);
    EXPECT_PIXEL(s, 2, i, 255, 255, 255, 255);
    EXPECT_PIXEL(s, 9, i, 255, 255, 255, 255);
  }
  EXPECT_PIXEL(s, 5, 5, 0, 0, 0, 0);
  EXPECT_PIXEL(s, 10, 5, 0, 0, 0, 0);
  EXPECT_PIXEL(s, 20, 19, 255, 255, 255, 255);
  EXPECT_PIXEL(s, 20, 21, 255, 255, 255, 255);
  EXPECT_PIXEL(s, 20, 17, 0, 0, 0, 0);
  EXPECT_PIXEL(s, 20, 23, 0, 0, 0, 0);
  Pixel centre = surface_read_pixel(s, 24, 8);
  EXPECT_GT(centre.r, 200);
  Pixel rim = surface_read_pixel(s, 29, 8);
  EXPECT_GT(rim.b, rim.r);
}

TEST_F(Render, ViewMapsTheCameraOntoItsPort) {
  frame_begin(64, 64);
  // Camera 32 x 32 at (100, 100) shown in the right half, 32 x 64: x kept, y doubled.
  view_begin(100, 100, 32, 32, 0, 32, 0, 32, 64);
  draw_set_colour(c_red);
  draw_rectangle(100, 100, 108, 104, false);
  draw_rectangle(0, 0, 99, 99, false);  // outside the camera: not shown
  view_end();
  int app = application_surface();
  EXPECT_PIXEL(app, 33, 1, 255, 0, 0, 255);
  EXPECT_PIXEL(app, 39, 7, 255, 0, 0, 255);
  EXPECT_PIXEL(app, 41, 1, 0, 0, 0, 255);
  EXPECT_PIXEL(app, 33, 9, 0, 0, 0, 255);
  EXPECT_PIXEL(app, 1, 1, 0, 0, 0, 255);
}

TEST_F(Render, TurnedCameraTurnsTheRoomTheOtherWay) {
  frame_begin(64, 64);
  view_begin(0, 0, 64, 64, 90, 0, 0, 64, 64);
  draw_set_colour(c_red);
  draw_rectangle(48, 30, 52, 34, false);  // right of the camera centre
  view_end();
  int app = application_surface();
  EXPECT_PIXEL(app, 32, 50, 255, 0, 0, 255);  // lands below it
  EXPECT_PIXEL(app, 50, 32, 0, 0, 0, 255);
}

TEST_F(Render, WorldViewProjectionMapsTargetCornersToClipSpace) {
  int s = canvas(40, 20);
  surface_set_target(s);
  Matrix4 m = matrix_get_world_view_projection();
  auto apply = [&](double x, double y) {
    return std::pair{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
  };
  EXPECT_NEAR(apply(0, 0).first, -1, 1e-6);
  EXPECT_NEAR(apply(0, 0).second, -1, 1e-6);
  EXPECT_NEAR(apply(40, 20).first, 1, 1e-6);
  EXPECT_NEAR(apply(40, 20).second, 1, 1e-6);
  surface_reset_target();
}

TEST_F(Render, StatisticsCountBatchesOfAFrame) {
  auto px = gfx_test::solid_frames(4, 4, {c_red});
  int spr = sprite_add_from_pixels(px.data(), 4, 4, 1, 0, 0);
  frame_begin(64, 64);
  for (int i = 0; i < 100; ++i) draw_sprite(spr, 0, i % 60, i / 2);
  gui_begin(64, 64);
  frame_present();
  DrawStats st = draw_stats_last_frame();
  // The sprites go out in one batch; composing the frame adds one more.
  EXPECT_LE(st.batches, 3);
  EXPECT_GE(st.vertices, 600);
}

}  // namespace

namespace {

TEST_F(Render, DrawingASurfaceIntoItselfIsRefused) {
  int s = canvas(8, 8);
  surface_clear(s, c_red, 1);
  surface_set_target(s);
  platform::log_set_quiet(true);
  draw_surface_ext(s, 4, 0, 1, 1, 0, c_blue, 1);
  platform::log_set_quiet(false);
  draw_set_colour(c_green);
  draw_rectangle(0, 0, 2, 2, false);  // the target itself still works
  surface_reset_target();
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_PIXEL(s, 6, 4, 255, 0, 0, 255);
  EXPECT_PIXEL(s, 1, 1, 0, 255, 0, 255);
}

// The framebuffer of a freed surface serves the next surface of its size, which must still
// start transparent; the content stamp moves with everything that can change the pixels.
TEST_F(Render, AReusedFramebufferStartsTransparentAndStampsFollowChanges) {
  int a = canvas(32, 16);
  surface_clear(a, c_red, 1);
  surface_free(a);
  EXPECT_EQ(surface_content_stamp(a), 0u);
  int b = surface_create(32, 16);
  ASSERT_TRUE(surface_set_target(b));
  surface_reset_target();
  EXPECT_PIXEL(b, 5, 5, 0, 0, 0, 0);

  int src = canvas(8, 8);
  surface_clear(src, c_blue, 1);
  struct Change {
    const char* name;
    std::function<void()> run;
  };
  const Change changes[] = {
      {"target", [&] {
         surface_set_target(b);
         surface_reset_target();
       }},
      {"clear", [&] { surface_clear(b, c_green, 1); }},
      {"copy into", [&] { surface_copy(b, 0, 0, src); }},
      {"resize", [&] { surface_resize(b, 16, 16); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    std::uint64_t before = surface_content_stamp(b);
    surface_copy(src, 0, 0, b);  // read from: no change
    draw_surface(b, 0, 0);
    EXPECT_EQ(surface_content_stamp(b), before);
    c.run();
    EXPECT_NE(surface_content_stamp(b), before);
  }
  surface_free(src);
  surface_free(b);
}

// Clearing a new surface to transparent again is left out, but only while nothing has gone
// into it: a draw, a copy or a clear of another colour comes out of the next clear.
TEST_F(Render, ClearingANewTargetToTransparentStillClearsWhatWentIntoIt) {
  int red = canvas(8, 8);
  surface_clear(red, c_red, 1);
  const std::function<void(int)> fills[] = {
      [](int) { draw_rectangle_colour(0, 0, 8, 8, c_red, c_red, c_red, c_red, false); },
      [&](int s) { surface_copy(s, 0, 0, red); },
      [](int s) { surface_clear(s, c_red, 1); },
      [](int) { draw_clear_alpha(c_red, 1); },
  };
  for (const auto& fill : fills) {
    int s = surface_create(8, 8);
    ASSERT_TRUE(surface_set_target(s));
    draw_clear_alpha(c_black, 0);
    fill(s);
    draw_clear_alpha(c_black, 0);
    surface_reset_target();
    EXPECT_PIXEL(s, 4, 4, 0, 0, 0, 0);
    surface_free(s);
  }
  surface_free(red);
}

// Only the part of a sprite with pixels in it is drawn, and an opaque one is drawn without
// blending, where that cannot change a pixel: the sprite lands exactly as the same pixels
// do from a surface (whose content is unknown, so drawn whole and blended).
TEST_F(Render, TrimmedAndOpaqueSpritesDrawAsTheirWholeImage) {
  const int w = 40, h = 30;
  // A panel with a soft edge in the middle; the clear border carries a colour, which the
  // subtracting and custom blendings see.
  std::vector<std::uint8_t> panel(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* d = &panel[static_cast<std::size_t>((y * w + x) * 4)];
      bool inside = x >= 12 && x < 31 && y >= 9 && y < 22;
      bool edge = inside && (x == 12 || x == 30 || y == 9 || y == 21);
      d[0] = inside ? 40 : 200;
      d[1] = static_cast<std::uint8_t>(inside ? 6 * x : 10);
      d[2] = static_cast<std::uint8_t>(inside ? 8 * y : 90);
      d[3] = inside ? (edge ? 128 : 255) : 0;
    }
  std::vector<std::uint8_t> opaque = panel;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  struct Case {
    const char* name;
    std::function<void()> state;
    double xs, ys, rot, alpha;
  };
  const Case cases[] = {
      {"plain", [] {}, 1, 1, 0, 1},
      {"plain, scaled and turned", [] {}, 1.7, 0.6, 23, 1},
      {"filtered and scaled", [] { draw_set_texture_filter(true); }, 2.3, 1.9, 0, 1},
      {"filtered, turned, mirrored", [] { draw_set_texture_filter(true); }, -1.4, 1.2, 67, 0.6},
      {"half alpha", [] {}, 1, 1, 0, 0.5},
      {"additive", [] { draw_set_blend_mode(BlendMode::Add); }, 1.3, 1.3, 10, 1},
      {"subtracting", [] { draw_set_blend_mode(BlendMode::Subtract); }, 1, 1, 0, 1},
      {"blending off", [] { draw_set_blend_enable(false); }, 1.5, 1, 0, 1},
      {"destination colour",
       [] { draw_set_blend_mode_ext(BlendFactor::DestColour, BlendFactor::InvSrcAlpha); }, 1, 1, 0, 1},
  };
  for (const auto* pixels : {&panel, &opaque}) {
    int sprite = sprite_add_from_pixels(pixels->data(), w, h, 1, 0, 0);
    ASSERT_GE(sprite, 0);
    int same = surface_create(w, h);  // the sprite's pixels in a surface
    surface_set_target(same);
    draw_set_blend_enable(false);
    draw_sprite(sprite, 0, 0, 0);
    draw_reset_state();
    surface_reset_target();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (pixels == &opaque ? ", opaque" : ", panel"));
      int from_sprite = canvas(96, 96), from_surface = canvas(96, 96);
      for (int target : {from_sprite, from_surface}) {
        surface_clear(target, make_colour_rgb(120, 160, 200), 0.75);
        surface_set_target(target);
        c.state();
        if (target == from_sprite)
          draw_sprite_general(sprite, 0, 0, 0, w, h, 48, 40, c.xs, c.ys, c.rot, c_white, c_white, c_white,
                              c_white, c.alpha);
        else
          draw_surface_general(same, 0, 0, w, h, 48, 40, c.xs, c.ys, c.rot, c_white, c_white, c_white, c_white,
                               c.alpha);
        draw_reset_state();
        surface_reset_target();
      }
      std::vector<std::uint8_t> a = surface_read_pixels(from_sprite, 0, 0, 96, 96);
      std::vector<std::uint8_t> b = surface_read_pixels(from_surface, 0, 0, 96, 96);
      ASSERT_EQ(a.size(), b.size());
      int differing = 0;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1) ++differing;
      EXPECT_EQ(differing, 0);
      surface_free(from_sprite);
      surface_free(from_surface);
    }
    surface_free(same);
    sprite_delete(sprite);
  }
}

}  // namespace
