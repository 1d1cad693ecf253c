// Mesh deformations: point offsets at known keyframes, mesh sizes, the return to zero that
// frees the mesh, the outward rule of tiled scenes and the triangles sent to the GPU.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/motion/deformation.hpp"
#include "engine/motion/keyframes.hpp"
#include "motion_support.hpp"

namespace {

using namespace orvik;
using namespace motion_test;

// A mesh of 1 x 0 points asked for: it is clamped to 2 x 2. One keyframe moves every point by 4.
void test_tiny_mesh() {
  DeformOutputs& o = deform_outputs();
  if (deform()) {
    o.def_width = 1;
    o.def_height = 0;
  }
  if (keyframe()) {
    // The loops read the size back from the outputs. They move four points only because the clamp
    // has been applied by then; with the height of 0 asked for they would move none.
    for (int r = 0; r < o.def_height; ++r)
      for (int c = 0; c < o.def_width; ++c) o.def_xpoint(c, r) = 4;
  }
}
// Every point of a 2 x 2 mesh moves inward by 3 on both axes.
void test_inward() {
  DeformOutputs& o = deform_outputs();
  // Only the height is set here; the writes below rely on the width already being 2.
  if (deform()) o.def_height = 2;
  if (keyframe()) {
    o.def_xpoint(0, 0) = 3, o.def_ypoint(0, 0) = 3;
    o.def_xpoint(1, 0) = -3, o.def_ypoint(1, 0) = 3;
    o.def_xpoint(0, 1) = 3, o.def_ypoint(0, 1) = -3;
    o.def_xpoint(1, 1) = -3, o.def_ypoint(1, 1) = -3;
  }
}
const int tiny = keyframe_script_register("test_def_tiny", test_tiny_mesh);
const int inward = keyframe_script_register("test_def_inward", test_inward);

// The row is 200 wide and 400 high, and the expected offsets are fractions of that size. The mesh
// hangs on the row by a handle that is -1 while no deformation is active.
struct Deform : ::testing::Test {
  Table table{TableKind::character};
  int row = add_visual_row(TableKind::character, table.handle, "ava", 200, 400);
  Handle t = table.handle;

  int perform(double dt, DeformRow kind = {}) { return sys_deform_perform_ext(t, row, kind, clock(dt)); }
  void start(double script, double duration, double loop, double reverse = 0, bool ff = false) {
    sys_deform_init_ext(t, row, script, duration, loop, reverse, 0, clock(0, false, ff));
  }
  // Reads the handle from the row on each call. Once a deformation has ended it is -1, so a test
  // that checks the freeing keeps its own copy beforehand.
  Handle grid() const { return static_cast<Handle>(at(t, col::def_point_grid, row)); }
  // Points are stored row by row: in a mesh two points wide, index 2 is the left point of the
  // second row.
  double px(int i) const { return at(grid(), col::mesh::def_xoffset, i); }
  double py(int i) const { return at(grid(), col::mesh::def_yoffset, i); }
};

TEST_F(Deform, BreatheReachesItsFirstKeyframeAndMovesOnlyTheUpperPoints) {
  start(deform_handles().breathe, 3, 1);                    // 1.5 s per keyframe
  for (int i = 0; i < 6; ++i) EXPECT_EQ(perform(0.25), 1);  // exactly 1.5 s
  ASSERT_EQ(platform::grid_height(grid()), 8);
  const double w = 200, h = 400;
  struct Point {
    int index;
    double x, y;
  };
  // Eight points are four rows of two. Point 0 moves by 0.025 * 200 = 5 and -0.005 * 400 = -2;
  // points 4 to 7, the lower two rows, stay where they are.
  const std::vector<Point> expected{{0, 0.025 * w, -0.005 * h},
                                    {1, 0.015 * w, 0.01 * h},
                                    {2, 0.015 * w, 0},
                                    {3, -0.015 * w, 0.005 * h},
                                    {4, 0, 0},
                                    {5, 0, 0},
                                    {6, 0, 0},
                                    {7, 0, 0}};
  for (const Point& p : expected) {
    EXPECT_NEAR(px(p.index), p.x, 1e-9) << p.index;
    EXPECT_NEAR(py(p.index), p.y, 1e-9) << p.index;
  }
  // Half way through the second keyframe, sine in-out is at one half.
  perform(0.25);  // ends the keyframe
  for (int i = 0; i < 3; ++i) perform(0.25);
  // The second keyframe takes this point from 5 back to 0. After 0.75 s of its 1.5 s the offset is
  // 2.5.
  EXPECT_NEAR(px(0), 0.025 * w * 0.5, 1e-9);
}

TEST_F(Deform, WaveUsesA2By16MeshAndEndsFlat) {
  Table texts{TableKind::text};
  const int r = add_visual_row(TableKind::text, texts.handle, "txt", 300, 60);
  sys_deform_init_ext(texts.handle, r, deform_handles().wave, 2, 0, 0, 0, clock(0));
  auto perform_text = [&](double dt) { return sys_deform_perform_ext(texts.handle, r, {}, clock(dt)); };
  // Four keyframes share the 2 s, so each lasts 0.5 s.
  perform_text(0.5);  // the whole first keyframe
  const Handle g = static_cast<Handle>(at(texts.handle, col::def_point_grid, r));
  ASSERT_EQ(platform::grid_height(g), 32);
  const double amp = 0.033 * 300;
  // The pattern repeats every four rows. With amp = 9.9 the values are about 3.96, -3.04, -5.94
  // and 3.96. The first and last differ by some 0.00002, enough for the tolerance of 1e-9 to tell
  // them apart.
  const double a[4] = {0.4 * amp, (0.4 + std::sin(-0.785395)) * amp, (0.4 + std::sin(-1.570795)) * amp,
                       (0.4 + std::sin(-3.141595)) * amp};
  for (int row = 0; row < 16; ++row) {
    for (int c = 0; c < 2; ++c) {
      EXPECT_NEAR(at(g, col::mesh::def_xoffset, row * 2 + c), a[row % 4], 1e-9) << row;
      EXPECT_EQ(at(g, col::mesh::def_yoffset, row * 2 + c), 0);
    }
  }
  perform_text(0.01);  // the keyframe ends: the pattern moves down a row
  perform_text(0.5);
  // Index 2 is in row 1, which now has the value row 0 had; row 0 takes the one from the end of
  // the pattern.
  EXPECT_NEAR(at(g, col::mesh::def_xoffset, 2), a[0], 1e-9);
  EXPECT_NEAR(at(g, col::mesh::def_xoffset, 0), a[3], 1e-9);
  int frames = 0;
  while (perform_text(0.1) == 1 && frames < 100) ++frames;
  EXPECT_LT(frames, 100);
  EXPECT_EQ(at(texts.handle, col::def_script, r), -1);
  EXPECT_EQ(at(texts.handle, col::def_point_grid, r), -1);
  // The handle is taken from the copy in g, as the row's own cell is already -1.
  EXPECT_FALSE(platform::grid_exists(g));
}

TEST_F(Deform, StopReturnsEveryPointToZeroAndFreesTheMesh) {
  start(deform_handles().wave, 2, 1);
  perform(0.25);
  const Handle g = grid();
  sys_deform_term_ext(t, row, clock(0));
  EXPECT_EQ(at(t, col::def_script, row), -2);
  // The return lasts one keyframe: 2 s over four keyframes is 0.5 s.
  EXPECT_EQ(at(t, col::def_duration, row), 0.5);
  EXPECT_EQ(perform(0.25), 1);
  EXPECT_EQ(platform::grid_height(g), 32);  // the return keeps the wave's mesh
  EXPECT_EQ(perform(0.25), 1);
  // The points are at zero after the full 0.5 s, but the mesh is still there; the next call ends
  // the return and frees it.
  for (int i = 0; i < 32; ++i) EXPECT_NEAR(at(g, col::mesh::def_xoffset, i), 0, 1e-12);
  EXPECT_EQ(perform(0.25), 0);
  EXPECT_FALSE(platform::grid_exists(g));
}

TEST_F(Deform, StopDuringAJumpEndsAtTheNextDraw) {
  start(deform_handles().breathe, 3, 1);
  perform(0.5);
  sys_deform_term_ext(t, row, clock(0, false, true));
  // One frame of 1/60 s is far shorter than the 1.5 s return of a normal stop, so a result of 0
  // shows that the return was skipped.
  EXPECT_EQ(perform(1.0 / 60), 0);
  EXPECT_EQ(at(t, col::def_point_grid, row), -1);
}

TEST_F(Deform, OneShotIsDroppedDuringAJump) {
  start(deform_handles().breathe, 3, 0, 0, /*ff=*/true);
  EXPECT_EQ(at(t, col::def_script, row), -1);
  // A dropped start must not leave a mesh behind either.
  EXPECT_EQ(at(t, col::def_point_grid, row), -1);
}

TEST_F(Deform, TooSmallAMeshIsClampedTo2By2) {
  start(tiny, 1, 1);
  perform(1);
  EXPECT_EQ(deform_outputs().def_width, 2);
  EXPECT_EQ(deform_outputs().def_height, 2);
  ASSERT_EQ(platform::grid_height(grid()), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(px(i), 4, 1e-9);
  // A 2 x 2 mesh has a single cell, drawn as two triangles of three vertices.
  EXPECT_EQ(sys_deform_vertices(t, row, 200, 400, 0, 0, 1, 1, 0).size(), 6u);
}

TEST_F(Deform, TiledScenesOnlyMoveTheirEdgesOutward) {
  start(inward, 1, 1);
  // The flag in DeformRow turns inward offsets round and keeps their size: the top left point asks
  // for (3, 3) and gets (-3, -3). An edge moving inward would open a gap between tiles.
  perform(1, DeformRow{true});
  const std::vector<std::pair<double, double>> expected{{-3, -3}, {3, -3}, {-3, 3}, {3, 3}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(px(i), expected[static_cast<std::size_t>(i)].first, 1e-9) << i;
    EXPECT_NEAR(py(i), expected[static_cast<std::size_t>(i)].second, 1e-9) << i;
  }
}

TEST_F(Deform, StartOverAReturnTakesOverFromThePoints) {
  start(deform_handles().breathe, 2, 1);
  perform(0.5);
  sys_deform_term_ext(t, row, clock(0));
  perform(0.25);
  const double x0 = px(0);
  EXPECT_GT(x0, 0);
  start(deform_handles().sweep, 2, 1);
  // The new script keeps the points where the return had left them and stores them as its start
  // values, so the zero-length frame below still shows x0.
  EXPECT_EQ(at(grid(), col::mesh::def_xoffset_start, 0), x0);
  perform(0);
  EXPECT_NEAR(px(0), x0, 1e-12);
}

TEST_F(Deform, VerticesFollowOffsetsScaleAndRotation) {
  start(inward, 1, 1);
  perform(1);  // 2 x 2 mesh, offsets +-3
  struct Case {
    double xscale, yscale, rot;
    std::vector<std::pair<double, double>> corners;  // tl, tr, bl, bl, tr, br
  };
  // Image 200 x 400 at (10, 20).
  const std::vector<Case> cases{
      {1, 1, 0, {{13, 23}, {207, 23}, {13, 417}, {13, 417}, {207, 23}, {207, 417}}},
      {2, 0.5, 0, {{16, 21.5}, {404, 21.5}, {16, 218.5}, {16, 218.5}, {404, 21.5}, {404, 218.5}}},
      // A quarter turn counter-clockwise: (a, b) -> (b, -a).
      {1, 1, 90, {{13, 17}, {13, -177}, {407, 17}, {407, 17}, {13, -177}, {407, -177}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rot);
    const std::vector<MeshVertex> v =
        sys_deform_vertices(t, row, 200, 400, 10, 20, c.xscale, c.yscale, c.rot);
    ASSERT_EQ(v.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(v[i].x, c.corners[i].first, 1e-9) << i;
      EXPECT_NEAR(v[i].y, c.corners[i].second, 1e-9) << i;
    }
    // Texture coordinates stay at the corners of the image while the positions move, and that is
    // what bends the picture.
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[1].u, 1);
    EXPECT_EQ(v[5].v, 1);
  }
}

TEST(DeformScripts, KeyframeCounts) {
  // The result is the index of the last block, so 1 means two keyframes and 3 means four. The
  // segment lengths in the tests above depend on it.
  EXPECT_EQ(keyframe_last_block(deform_handles().breathe), 1);
  EXPECT_EQ(keyframe_last_block(deform_handles().sweep), 1);
  EXPECT_EQ(keyframe_last_block(deform_handles().wave), 3);
}

}  // namespace
