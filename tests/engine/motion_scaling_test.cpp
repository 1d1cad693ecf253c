#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/columns.hpp"
#include "engine/motion/scaling.hpp"
#include "platform/containers.hpp"

namespace orvik {
namespace {

TEST(Scaling, FactorsOfEveryMode) {
  struct Case {
    double mode, w, h;
    double x, y;
  };
  // Display 1920 x 1080, scaling began at 1280 x 720.
  const Case cases[] = {
      {-4, 1280, 720, 1, 1},
      {0.5, 1280, 720, 1, 1},
      {scale_fill, 1280, 720, 1.5, 1.5},
      {scale_fill, 1000, 1000, 1.92, 1.92},
      {scale_x, 1000, 1000, 1.92, 1.92},
      {scale_y, 1000, 1000, 1.08, 1.08},
      {scale_stretch, 1000, 1000, 1.92, 1.08},
      {scale_stretch_x, 1000, 1000, 1.92, 1},
      {scale_stretch_y, 1000, 1000, 1, 1.08},
      {scale_fill_rel, 10, 10, 1.5, 1.5},
      {scale_x_rel, 10, 10, 1.5, 1.5},
      {9, 10, 10, 1.5, 1.5},
      {12, 10, 10, 1.5, 1.5},
      // a text row without a surface is measured as 1 x 1
      {scale_x, 1, 1, 1920, 1920},
      // an image of size 0 gives 1 rather than an infinite factor
      {scale_fill, 0, 720, 1, 1},
      {scale_x, 0, 0, 1, 1},
      {scale_y, 100, 0, 1, 1},
      {scale_y, 0, 540, 2, 2},  // only the height matters to mode 3
  };
  for (const Case& c : cases) {
    auto f = scale_factors(c.mode, 1920, 1080, 1280, 720, c.w, c.h);
    ASSERT_TRUE(f.has_value()) << c.mode;
    EXPECT_NEAR(f->x, c.x, 1e-9) << c.mode << " " << c.w << "x" << c.h;
    EXPECT_NEAR(f->y, c.y, 1e-9) << c.mode << " " << c.w << "x" << c.h;
  }
  // A fraction between two modes writes nothing.
  EXPECT_FALSE(scale_factors(4.5, 1920, 1080, 1280, 720, 100, 100).has_value());
  EXPECT_FALSE(scale_factors(1.5, 1920, 1080, 1280, 720, 100, 100).has_value());
  // The relative modes with an initial size of 0.
  auto f = scale_factors(scale_fill_rel, 1920, 1080, 0, 0, 100, 100);
  EXPECT_EQ(f->x, 1);
  EXPECT_EQ(f->y, 1);
}

TEST(Origin, ValuesAgainstTheRowSize) {
  EXPECT_EQ(orig_value(orig_center, 301), 150.5);
  EXPECT_EQ(orig_value(orig_end, 301), 301);
  EXPECT_EQ(orig_value(0, 301), 0);
  EXPECT_EQ(orig_value(500, 301), 500);
  EXPECT_EQ(orig_value(-3, 301), -3);

  platform::Handle g = platform::grid_create(118, 2);
  platform::grid_set(g, col::width, 1, 301);
  platform::grid_set(g, col::height, 1, 40);
  sys_orig_init(g, 1, orig_center, orig_end);
  EXPECT_EQ(platform::grid_get(g, col::xorig, 1), platform::Value(150.5));
  EXPECT_EQ(platform::grid_get(g, col::yorig, 1), platform::Value(40));
  EXPECT_EQ(platform::grid_get(g, col::xorig, 0), platform::Value(0));  // other rows untouched
  platform::grid_destroy(g);
}

TEST(Rotation, PairsShareTheCachedAngle) {
  // Without any angle given yet the functions do not rotate.
  rotation_cache() = RotationCache{};
  EXPECT_EQ(point_rot_x(3, 4), 3);
  EXPECT_EQ(point_rot_y(3, 4), 4);

  // A point to the right turned a quarter turn counter-clockwise lies above the origin.
  EXPECT_NEAR(point_rot_x(10, 0, 90), 0, 1e-12);
  EXPECT_NEAR(point_rot_y(10, 0), -10, 1e-12);

  EXPECT_NEAR(dist_rot_x(1, 30), 0.8660254, 1e-7);
  EXPECT_NEAR(dist_rot_y(1), -0.5, 1e-12);

  EXPECT_NEAR(vec_rot_x(100, 50, 0, 10, 90), 110, 1e-12);
  EXPECT_NEAR(vec_rot_y(100, 50, 0, 10), 50, 1e-12);

  // Angle 0 leaves values unchanged bit for bit.
  point_rot_prefetch(0);
  EXPECT_EQ(rotation_cache().trig_sine, 0.0);
  EXPECT_EQ(rotation_cache().trig_cosine, 1.0);
  const double x = 0.1 + 0.2, y = 1.0 / 3;
  EXPECT_EQ(point_rot_x(x, y, 0), x);
  EXPECT_EQ(point_rot_y(x, y), y);
}

}  // namespace
}  // namespace orvik
