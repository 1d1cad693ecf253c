// Where the scene and textbox renderers put a row: perspective placement with parallax,
// flat placement, the repeat region of a tiled scene, and the frame advance.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/columns.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/tables.hpp"
#include "engine/stage/scene_renderer.hpp"
#include "engine/stage/scene_row.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;

// A 1920 x 1080 perspective at its defaults, seen from a view at (100, 50).
LayerPlacement layer(double strength = 1, double zoom = 1) {
  // The centre is half of 1920 x 1080 and is counted from the view, so it is drawn at (100 + 960,
  // 50 + 540) = (1060, 590). Rotation and offset keep their defaults here; a test that needs them
  // sets them on the returned copy.
  LayerPlacement l;
  l.view = {100, 50};
  l.centre = {960, 540};
  l.strength = strength;
  l.zoom = zoom;
  return l;
}

RowPose pose(double x, double y, double z = 0) {
  RowPose p;
  p.pos = {x, y};
  p.z = z;
  return p;
}

// The corner is view plus position minus origin: 100 + 300 - 10 = 390 and 50 + 200 - 5 = 245. With
// no depth and no offset, strength has nothing to scale, so both strengths must agree with each
// other and with the flat placement below.
TEST(Placement, DefaultsPutTheOriginAtItsPosition) {
  RowPose p = pose(300, 200);
  p.origin = {10, 5};
  for (double strength : {0.25, 1.0}) {
    Placed out = place_in_perspective(layer(strength), p);
    EXPECT_NEAR(out.corner.x, 100 + 290, 1e-9);
    EXPECT_NEAR(out.corner.y, 50 + 195, 1e-9);
    EXPECT_EQ(out.xscale, 1);
    EXPECT_EQ(out.rot, 0);
  }
  Placed flat = place_flat({100, 50}, p);
  EXPECT_NEAR(flat.corner.x, 390, 1e-9);
  EXPECT_NEAR(flat.corner.y, 245, 1e-9);
}

TEST(Placement, TheOffsetShiftsByLayerAndDepth) {
  PerspectiveInput in;
  in.width = 1920;
  in.height = 1080;
  in.xoffset = 100;
  PerspectiveValues v = sys_perspective_compute(in);
  struct Case {
    double strength, z, shift;
  };
  // At depth 0 the shift is minus the offset times the layer's strength, so the background moves
  // by 100 * 0.25 = 25 px. On the foreground a z of 50 halves the shift, 100 cancels it and -100
  // doubles it.
  const Case cases[] = {
      {v.per_strength_fg, 0, -100}, {v.per_strength_emote, 0, -75}, {v.per_strength_char, 0, -50},
      {v.per_strength_bg, 0, -25},  {v.per_strength_fg, 100, 0},    {v.per_strength_fg, -100, -200},
      {v.per_strength_fg, 50, -50},
  };
  for (const Case& c : cases) {
    LayerPlacement l = layer(c.strength);
    l.offset = {v.per_xoffset, v.per_yoffset};
    Placed out = place_in_perspective(l, pose(300, 200, c.z));
    // 400 is the unshifted place, view 100 plus position 300, so the difference is the parallax
    // alone.
    EXPECT_NEAR(out.corner.x - 400, c.shift, 1e-9) << "strength " << c.strength << " z " << c.z;
    EXPECT_NEAR(out.corner.y, 250, 1e-9);
  }
}

TEST(Placement, TheStageTurnsAboutTheViewCentreButTheOffsetDoesNot) {
  LayerPlacement l = layer();
  l.rot = 90;
  // 100 px right of the perspective centre is drawn 100 px above the area's centre.
  Placed out = place_in_perspective(l, pose(1060, 540));
  EXPECT_NEAR(out.corner.x, 100 + 960, 1e-9);
  EXPECT_NEAR(out.corner.y, 50 + 440, 1e-9);
  EXPECT_EQ(out.rot, 90);
  // The offset is taken off after the turn: x drops by 100 and y stays. Were it turned by the 90
  // degrees too, y would change instead.
  l.offset = {100, 0};
  Placed shifted = place_in_perspective(l, pose(1060, 540));
  EXPECT_NEAR(shifted.corner.x, 100 + 960 - 100, 1e-9);
  EXPECT_NEAR(shifted.corner.y, 50 + 440, 1e-9);
}

TEST(Placement, TheCentreStaysWhateverTheZoomAndRotation) {
  for (double zoom : {0.5, 1.0, 3.0})
    for (double rot : {0.0, 33.0, 180.0}) {
      LayerPlacement l = layer(1, zoom);
      l.rot = rot;
      Placed out = place_in_perspective(l, pose(960, 540));
      EXPECT_NEAR(out.corner.x, 1060, 1e-9) << zoom << " " << rot;
      EXPECT_NEAR(out.corner.y, 590, 1e-9) << zoom << " " << rot;
      EXPECT_EQ(out.xscale, zoom);
    }
}

// Positive angles turn counter-clockwise while y grows downwards, so a part 10 px to the right
// ends up 10 px above the row's position, at (0, -10).
TEST(Placement, TheDrawnCornerIsThePartsCornerTurnedWithTheRow) {
  RowPose p = pose(0, 0);
  p.rot = 90;
  p.part = {10, 0};
  Placed out = place_flat({0, 0}, p);
  EXPECT_NEAR(out.drawn.x, 0, 1e-9);
  EXPECT_NEAR(out.drawn.y, -10, 1e-9);
}

TEST(PerspectiveValues, LayersFromZoomAndStrength) {
  struct Case {
    double zoom, strength;
    double bg, chr, emote, fg;
  };
  // Nearer layers gain zoom over the background in fixed proportion: at zoom 2 the gains are
  // 0.625, 1.125 and 1.75, and at 0.8 they are each 200 times smaller. The gain is still added
  // below zoom 1, and it vanishes at zoom 1 or strength 0.
  const Case cases[] = {
      {1, 1, 1, 1, 1, 1},
      {0.8, 1, 0.8, 0.803125, 0.8 + 0.005 * 1.5 * 0.75, 0.80875},
      {2, 1, 2, 2.625, 3.125, 3.75},
      {2, 0, 2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    PerspectiveInput in;
    in.zoom = c.zoom;
    in.strength = c.strength;
    PerspectiveValues v = sys_perspective_compute(in);
    EXPECT_DOUBLE_EQ(v.per_zoom_bg, c.bg) << c.zoom << " " << c.strength;
    EXPECT_DOUBLE_EQ(v.per_zoom_char, c.chr) << c.zoom << " " << c.strength;
    EXPECT_DOUBLE_EQ(v.per_zoom_emote, c.emote) << c.zoom << " " << c.strength;
    EXPECT_DOUBLE_EQ(v.per_zoom_fg, c.fg) << c.zoom << " " << c.strength;
  }
  PerspectiveInput strong;
  strong.strength = 2;
  strong.x = 10;
  strong.width = 100;
  strong.anim_x = 5;
  strong.anim_zoom = 1.5;
  PerspectiveValues v = sys_perspective_compute(strong);
  EXPECT_EQ(v.per_strength_emote, 1.5);
  EXPECT_EQ(v.per_strength_char, 1);
  EXPECT_EQ(v.per_strength_bg, 0.5);
  EXPECT_EQ(v.per_x, 15);
  // 65 is half the width of 100 plus the summed x of 10 + 5, not the width itself.
  EXPECT_EQ(v.per_width, 65);
  EXPECT_EQ(v.per_zoom_bg, 1.5);
}

// Every corner of the view, taken into the image's axes, lies inside the region.
void expect_covers(const RepeatRegion& region, const Placed& placed, double w, double h) {
  // A failed assertion leaves only this helper, and the calling test runs on. It also guards the
  // divisions below, as a region with a scale of zero is not drawable.
  ASSERT_TRUE(region.drawable);
  // Four corners are enough, because the region is convex: if they lie inside, so does the whole
  // view. The view is assumed to start at (0, 0).
  for (Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{w, h}, Vec2{0, h}}) {
    // Undoing the rotation and then the scale gives image pixels. A negative scale flips the sign
    // as well, so a mirrored region is still measured from 0 up to its positive size.
    Vec2 rel = rotate_vec({corner.x - region.corner.x, corner.y - region.corner.y}, -placed.rot);
    double u = rel.x / placed.xscale, v = rel.y / placed.yscale;
    EXPECT_GE(u, -1e-6) << corner.x << "," << corner.y;
    EXPECT_GE(v, -1e-6) << corner.x << "," << corner.y;
    EXPECT_LE(u, region.width + 1e-6) << corner.x << "," << corner.y;
    EXPECT_LE(v, region.height + 1e-6) << corner.x << "," << corner.y;
  }
}

TEST(RepeatRegion, UnturnedItIsExactlyTheView) {
  Placed placed;
  placed.corner = {37, -12};
  placed.xscale = 2;
  placed.yscale = 0.5;
  RepeatRegion r = repeat_region({0, 0}, 1920, 1080, placed);
  EXPECT_EQ(r.corner.x, 0);
  EXPECT_EQ(r.corner.y, 0);
  // Left and top are the view's corner in image pixels, measured from the placed corner: (0 - 37)
  // / 2 = -18.5 and (0 + 12) / 0.5 = 24. The size is divided likewise, 1920 / 2 and 1080 / 0.5.
  EXPECT_DOUBLE_EQ(r.left, -37 / 2.0);
  EXPECT_DOUBLE_EQ(r.top, 12 / 0.5);
  EXPECT_DOUBLE_EQ(r.width, 960);
  EXPECT_DOUBLE_EQ(r.height, 2160);
  expect_covers(r, placed, 1920, 1080);
}

TEST(RepeatRegion, TurnedItIsEnlargedJustEnough) {
  for (double rot : {45.0, 30.0, 90.0, -120.0, 180.0}) {
    Placed placed;
    placed.corner = {500, 300};
    placed.rot = rot;
    RepeatRegion r = repeat_region({0, 0}, 1920, 1080, placed);
    double a = rot * std::numbers::pi / 180;
    // A turned view needs a height of 1080 * |cos| + 1920 * |sin|, which is this factor times
    // 1080. The width alone would need less, but both sides take the larger factor, so the aspect
    // ratio is kept. At 90 degrees it is 1920 / 1080, at 180 it is 1.
    double s = std::abs(std::cos(a)) + std::abs(std::sin(a)) * 1920.0 / 1080;
    EXPECT_NEAR(r.width, 1920 * s, 1e-6) << rot;
    EXPECT_NEAR(r.height, 1080 * s, 1e-6) << rot;
    expect_covers(r, placed, 1920, 1080);
  }
  Placed diagonal;
  diagonal.rot = 45;
  EXPECT_NEAR(repeat_region({0, 0}, 1920, 1080, diagonal).width / 1920, 1.9642, 1e-4);
}

// A mirrored scale draws the region back from the view's far side; its size stays positive.
TEST(RepeatRegion, AMirroredSceneStillCoversTheView) {
  const double scales[][2] = {{-1, 1}, {1, -0.5}, {-2, -3}};
  for (const auto& sc : scales)
    for (double rot : {0.0, 30.0, -135.0}) {
      SCOPED_TRACE(testing::Message() << "scale " << sc[0] << "," << sc[1] << " rot " << rot);
      Placed placed;
      placed.corner = {123, 45};
      placed.xscale = sc[0];
      placed.yscale = sc[1];
      placed.rot = rot;
      RepeatRegion r = repeat_region({0, 0}, 1920, 1080, placed);
      EXPECT_GT(r.width, 0);
      EXPECT_GT(r.height, 0);
      // With scale -1 and no turn, u is corner.x - x, so the check passes only if the region's
      // corner is at x = 1920 or beyond.
      expect_covers(r, placed, 1920, 1080);
    }
}

// Each axis is tried alone, since a zero in either one leaves no finite region size to divide out.
TEST(RepeatRegion, AScaleOfZeroDrawsNothing) {
  Placed placed;
  placed.xscale = 0;
  EXPECT_FALSE(repeat_region({0, 0}, 1920, 1080, placed).drawable);
  placed.xscale = 1;
  placed.yscale = 0;
  EXPECT_FALSE(repeat_region({0, 0}, 1920, 1080, placed).drawable);
}

class FrameAdvance : public stage_test::Stage {};

TEST_F(FrameAdvance, WrapsOnceAFramePastTheCount) {
  // Sprite 3 of the asset list: 6 frames at 15 frames per second, a quarter frame per step.
  platform::Handle t = table_create(TableKind::scene);
  int row = table_add_row(TableKind::scene, t);
  platform::grid_set(t, col::sprite, row, 3);
  platform::grid_set(t, col::frame_count, row, 6);
  double drawn[26];
  // Each call returns the stored frame and then advances it, so call i gives i / 4 until the wrap.
  // Call 24 returns 6; the next value, 6.25, is past the count and is stored as 0.25.
  for (double& d : drawn) d = row_frame_begin(t, row, 1).frame;
  EXPECT_EQ(drawn[1], 0.25);
  EXPECT_EQ(drawn[24], 6);  // a stored frame equal to the count shows frame 0
  EXPECT_EQ(drawn[25], 0.25);
  EXPECT_EQ(cell(t, col::frame, row), 0.5);
  // The frame stands still while the engine is paused, and runs faster on long frames.
  ov_pause = 1;
  row_frame_begin(t, row, 1);
  EXPECT_EQ(cell(t, col::frame, row), 0.5);
  ov_pause = 0;
  // The last argument scales the step: 0.5 + 2 * 0.25 = 1.
  row_frame_begin(t, row, 2);
  EXPECT_EQ(cell(t, col::frame, row), 1);
  platform::grid_destroy(t);
}

}  // namespace
