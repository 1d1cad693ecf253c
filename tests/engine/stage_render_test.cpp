// Scenes and textboxes drawn on the offscreen device, read back from the application
// surface. Skipped when no GL context can be made.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/columns.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "engine/stage/textbox.hpp"
#include "platform/gfx/surfaces.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
namespace gfx = platform::gfx;

class StageRender : public stage_test::Stage {
 protected:
  void SetUp() override {
    if (!open(gfx::DeviceKind::Offscreen))
      GTEST_SKIP() << "no OpenGL context could be created on the offscreen device; render test skipped";
    red = solid_sprite(1920, 1080, 0x0000FF);
    blue = solid_sprite(1920, 1080, 0xFF0000);
    white = solid_sprite(1920, 1080, 0xFFFFFF);
    black = solid_sprite(16, 16, 0x000000);
  }
  gfx::Pixel pixel(int x, int y) { return gfx::surface_read_pixel(gfx::application_surface(), x, y); }
  // A black backdrop behind everything, whatever the surface was cleared to.
  void backdrop() { orvik_scene_create("backdrop", black, 0, 0, 1000, 1, 0, -4, 0); }
  int red = -1, blue = -1, white = -1, black = -1;
};

void expect_near(gfx::Pixel p, int r, int g, int b, int tolerance = 4) {
  EXPECT_NEAR(p.r, r, tolerance) << "red";
  EXPECT_NEAR(p.g, g, tolerance) << "green";
  EXPECT_NEAR(p.b, b, tolerance) << "blue";
}

// Two frames of the fixed step: the changes below are half way after one.
constexpr double two_frames = 2 * stage_test::frame_time;

TEST_F(StageRender, ACrossFadeHalfWayShowsBothImages) {
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      orvik_scene_create("bg", red, 0, 0, 0, 0, 0, -4, 0);
    }
    if (orvik_event()) orvik_scene_replace("bg", blue, two_frames, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  expect_near(pixel(960, 540), 255, 0, 0);
  run(1);
  ASSERT_NEAR(cell(state().ds_scene, col::fade_alpha, 1), 0.5, 1e-9);
  // The new image at half alpha, the old one over it at half alpha.
  expect_near(pixel(960, 540), 128, 0, 64, 6);
  expect_near(pixel(10, 1070), 128, 0, 64, 6);
}

TEST_F(StageRender, AFadeEntryHalfWayGivesHalfAlpha) {
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      orvik_scene_create("bg", white, 0, 0, 0, 0, 1, trans_fade, two_frames);
    }
  };
  run(1);
  ASSERT_NEAR(cell(state().ds_scene, col::trans_alpha_cur, 1), 0.5, 1e-9);
  expect_near(pixel(500, 500), 128, 128, 128, 6);
}

TEST_F(StageRender, ATiledSceneCoversATurnedView) {
  int tile = solid_sprite(64, 48, 0x00FF00);
  for (double level : {0.0, 1.0}) {
    ov_renderlevel = level;
    obj().story = [&] {
      if (orvik_event()) {
        backdrop();
        orvik_scene_create("tiles", tile, 300, 200, 0, 1, 0, -4, 0);
      }
    };
    platform::grid_set(state().ds_perspective, col::rot, 0, level == 0 ? 30 : 0);
    run(2);
    for (int x : {0, 1, 960, 1918, 1919})
      for (int y : {0, 1, 540, 1078, 1079}) {
        gfx::Pixel p = pixel(x, y);
        EXPECT_EQ(p.g, 255) << "level " << level << " at " << x << "," << y;
      }
    restart_object();
  }
}

TEST_F(StageRender, AMirroredTiledSceneCoversTheViewAtEveryLevel) {
  // Left half green, right half blue, so that the mirroring shows.
  std::vector<std::uint8_t> px(64 * 48 * 4);
  for (int i = 0; i < 64 * 48; ++i) {
    bool left = i % 64 < 32;
    px[static_cast<std::size_t>(i) * 4 + 1] = left ? 255 : 0;
    px[static_cast<std::size_t>(i) * 4 + 2] = left ? 0 : 255;
    px[static_cast<std::size_t>(i) * 4 + 3] = 255;
  }
  int tile = gfx::sprite_add_from_pixels(px.data(), 64, 48, 1, 0, 0);
  for (double level : {0.0, 1.0, 2.0}) {
    ov_renderlevel = level;
    obj().story = [&] {
      if (orvik_event()) {
        backdrop();
        orvik_scene_create("tiles", tile, 300, 200, 0, 1, 0, -4, 0);
      }
      if (orvik_event()) {
        orvik_scene_modify_direct("tiles", 300, 200, 0, -1, 1, 0);
        stage_test::hold();
      }
    };
    run(3);
    // Mirrored about its corner at x 300: the image runs leftward from there.
    expect_near(pixel(299, 300), 0, 255, 0);
    expect_near(pixel(260, 300), 0, 0, 255);
    for (int x : {0, 960, 1919})
      for (int y : {0, 540, 1079}) {
        gfx::Pixel p = pixel(x, y);
        EXPECT_EQ(std::max<int>(p.g, p.b), 255) << "level " << level << " at " << x << "," << y;
      }
    restart_object();
  }
  gfx::sprite_delete(tile);
}

// Tiles of a few pixels on screen still cover the view; only at levels 1 and 2 does a
// repetition of 4 pixels or less stop the drawing.
TEST_F(StageRender, SmallTilesCoverTheViewAboveTheFloor) {
  int tile = solid_sprite(64, 48, 0x00FF00);
  struct Case {
    double level, scale;
    bool covered;
  };
  const Case cases[] = {
      {0, 0.1, true},  {1, 0.1, true},   {2, 0.1, true},    // 6.4 x 4.8 px: 67,500 repetitions
      {0, 0.06, true}, {1, 0.06, false}, {2, 0.06, false},  // 3.84 x 2.88 px
  };
  for (const Case& c : cases) {
    ov_renderlevel = c.level;
    obj().story = [&] {
      if (orvik_event()) {
        backdrop();
        orvik_scene_create("tiles", tile, 300, 200, 0, 1, 0, -4, 0);
      }
      if (orvik_event()) {
        orvik_scene_modify_direct("tiles", 300, 200, 0, c.scale, c.scale, 0);
        stage_test::hold();
      }
    };
    run(3);
    for (int x : {0, 960, 1919})
      for (int y : {0, 540, 1079})
        EXPECT_EQ(pixel(x, y).g, c.covered ? 255 : 0)
            << "level " << c.level << " scale " << c.scale << " at " << x << "," << y;
    restart_object();
  }
}

// The repetitions of a tiled scene start at its image corner at every level, whatever the
// sprite's own origin: the legacy tiling of the sprite lines up with the baked image's.
TEST_F(StageRender, TiledRepetitionsStartAtTheImageCornerAtEveryLevel) {
  // Top-left quadrant red, the rest blue; the origin in the middle.
  std::vector<std::uint8_t> px(64 * 48 * 4);
  for (int i = 0; i < 64 * 48; ++i) {
    bool corner = i % 64 < 32 && i / 64 < 24;
    px[static_cast<std::size_t>(i) * 4 + 0] = corner ? 255 : 0;
    px[static_cast<std::size_t>(i) * 4 + 2] = corner ? 0 : 255;
    px[static_cast<std::size_t>(i) * 4 + 3] = 255;
  }
  int tile = gfx::sprite_add_from_pixels(px.data(), 64, 48, 1, 32, 24);
  for (double level : {0.0, 1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    ov_renderlevel = level;
    obj().story = [&] {
      if (orvik_event()) {
        backdrop();
        orvik_scene_create("tiles", tile, 300, 200, 0, 1, 0, -4, 0);
        stage_test::hold();
      }
    };
    run(2);
    double ex = cell(state().ds_scene, col::drawn_x, 1), ey = cell(state().ds_scene, col::drawn_y, 1);
    int x = static_cast<int>(ex) + 64 * 3 + 4, y = static_cast<int>(ey) + 48 * 2 + 4;
    expect_near(pixel(x, y), 255, 0, 0);
    expect_near(pixel(x + 40, y + 30), 0, 0, 255);
    restart_object();
  }
  gfx::sprite_delete(tile);
}

TEST_F(StageRender, LargerDepthsAreDrawnFirst) {
  int small_blue = solid_sprite(200, 200, 0xFF0000);
  int small_red = solid_sprite(200, 200, 0x0000FF);
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      orvik_scene_create("front", small_blue, 100, 100, 0, 0, 0, -4, 0);
      orvik_scene_create("back", small_red, 200, 200, 10, 0, 0, -4, 0);
    }
  };
  run(1);
  expect_near(pixel(250, 250), 0, 0, 255);  // both cover it: the nearer one wins
  expect_near(pixel(350, 350), 255, 0, 0);  // only the deeper one
}

TEST_F(StageRender, TheTextboxDarkensTheStageBeneathIt) {
  int panel = solid_sprite(400, 100, 0x808080);
  struct Case {
    double darkener, level, ui_alpha;
    int expected;
  };
  const Case cases[] = {
      {1, 0, 1, 209},  // black at 0.18 over white
      {1, 1, 0, 209},  // also while the interface is hidden
      {0, 0, 1, 255},  // no hook, no veil
      {1, 2, 1, 255},  // the legacy renderer draws none
  };
  for (const Case& c : cases) {
    ov_renderlevel = c.level;
    obj().set_var("screenDarkener", c.darkener);
    obj().story = [&] {
      if (orvik_event()) {
        orvik_scene_create("bg", white, 0, 0, 0, 0, 0, -4, 0);
        orvik_textbox_create("tb", panel, 760, 900, 0, trans_fade, 5);
      }
    };
    run(1);
    ov_ui_alpha = c.ui_alpha;
    ov_ui_visible = c.ui_alpha;
    run(1);
    gfx::Pixel p = pixel(100, 100);
    EXPECT_NEAR(p.r, c.expected, 3) << "darkener " << c.darkener << " level " << c.level;
    EXPECT_NEAR(p.g, c.expected, 3);
    ov_ui_visible = 1;
    restart_object();
  }
}

TEST_F(StageRender, RenderLevelTwoDrawsTheSpritesThemselves) {
  ov_renderlevel = 2;
  int panel = solid_sprite(400, 100, 0x00FF00);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_scene_create("bg", red, 0, 0, 0, 0, 0, -4, 0);
      orvik_textbox_create("tb", panel, 100, 900, 0, -4, 0);
    }
    if (orvik_event()) orvik_scene_replace("bg", blue, two_frames, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  expect_near(pixel(960, 300), 255, 0, 0);
  expect_near(pixel(300, 950), 0, 255, 0);
  // A replace on the legacy layer still fades out from the picture it showed.
  run(1);
  expect_near(pixel(960, 300), 128, 0, 64, 6);
}

TEST_F(StageRender, ADeformedSceneGoesThroughItsMeshAtLevelZeroOnly) {
  int small = solid_sprite(600, 400, 0x0000FF);
  struct Case {
    double level;
    bool tiled;
    bool mesh;
    int source_w;
  };
  const Case cases[] = {{0, false, true, 600}, {0, true, true, 1920}, {1, false, false, 0}};
  for (const Case& c : cases) {
    ov_renderlevel = c.level;
    obj().story = [&] {
      if (orvik_event()) {
        backdrop();
        orvik_scene_create("bg", small, 660, 340, 0, c.tiled ? 1 : 0, 0, -4, 0);
      }
      if (orvik_event()) orvik_scene_deform_start("bg", def_wave, 2, 1, 0);
      if (orvik_event()) stage_test::hold();
    };
    run(4);
    int source = static_cast<int>(cell(state().ds_scene, col::def_surf, 1));
    EXPECT_EQ(gfx::surface_exists(source), c.mesh) << "level " << c.level << " tiled " << c.tiled;
    if (c.mesh) {
      EXPECT_EQ(gfx::surface_get_width(source), c.source_w);
    }
    expect_near(pixel(960, 540), 255, 0, 0);
    if (c.tiled) {
      expect_near(pixel(5, 5), 255, 0, 0);
    }
    restart_object();
  }
}

// A jump that ends a deformed replace leaves its mesh source behind; the next replace's
// outgoing image, larger than that source, still shows whole.
TEST_F(StageRender, AReplaceAfterAJumpShowsTheWholeOutgoingImageThroughTheMesh) {
  int small_red = solid_sprite(200, 200, 0x0000FF);
  int small_blue = solid_sprite(200, 200, 0xFF0000);
  int wide_green = solid_sprite(600, 400, 0x00FF00);
  int frames_in_replace = 0;
  obj().before = [&] {
    if (state().event_current == 1 && ++frames_in_replace == 3) orvik_goto(3);
  };
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      orvik_scene_create("a", small_red, 100, 100, 0, 0, 0, -4, 0);
      orvik_scene_deform_start("a", def_wave, 2, 1, 0);
    }
    if (orvik_event()) orvik_scene_replace("a", wide_green, 10);
    if (orvik_event()) stage_test::hold();
    if (orvik_event()) {
      orvik_scene_replace("a", small_blue, 10);
      stage_test::hold();
    }
  };
  run(8);
  ASSERT_EQ(state().event_current, 3);
  int source = static_cast<int>(cell(state().ds_scene, col::def_fade_surf, 1));
  ASSERT_TRUE(gfx::surface_exists(source));
  EXPECT_EQ(gfx::surface_get_width(source), 600);
  EXPECT_EQ(gfx::surface_get_height(source), 400);
  // Outside the incoming 200 x 200 image, inside the outgoing one, which has barely faded.
  expect_near(pixel(500, 400), 0, 255, 0, 40);
}

TEST_F(StageRender, AWipeShowsOnlyThePartRevealedSoFar) {
  obj().story = [&] {
    if (orvik_event()) {
      backdrop();
      orvik_scene_create("bg", white, 0, 0, 0, 0, 0, trans_wipe_right, two_frames);
    }
  };
  run(1);
  expect_near(pixel(900, 540), 255, 255, 255);
  expect_near(pixel(1020, 540), 0, 0, 0);
}

}  // namespace
