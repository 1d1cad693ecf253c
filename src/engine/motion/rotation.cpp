// The rotation helpers of scaling.hpp and their per-instance cache.
#include <cmath>
#include <numbers>

#include "engine/motion/scaling.hpp"

namespace orvik {

// Stores the sine and cosine that the forms without an angle use; the angle is in degrees.
void point_rot_prefetch(double angle) {
  RotationCache& c = rotation_cache();
  // Angle 0 gets exact factors without a call to the trigonometric functions.
  if (angle == 0) {
    c.trig_sine = 0;
    c.trig_cosine = 1;
    return;
  }
  const double rad = angle * std::numbers::pi / 180;
  c.trig_sine = std::sin(rad);
  c.trig_cosine = std::cos(rad);
}

double point_rot_x(double x, double y) {
  const RotationCache& c = rotation_cache();
  return x * c.trig_cosine + y * c.trig_sine;
}
// Replaces the cached angle, so later calls without an angle use this one too.
double point_rot_x(double x, double y, double angle) {
  point_rot_prefetch(angle);
  return point_rot_x(x, y);
}
// At 90 degrees the point (1, 0) becomes (0, -1), which is upward where y grows downward.
double point_rot_y(double x, double y) {
  const RotationCache& c = rotation_cache();
  return -x * c.trig_sine + y * c.trig_cosine;
}
double point_rot_y(double x, double y, double angle) {
  point_rot_prefetch(angle);
  return point_rot_y(x, y);
}

// The second pair is an offset from the first, not an end point; only the offset is turned.
double vec_rot_x(double x1, double /*y1*/, double x2, double y2) {
  return x1 + point_rot_x(x2, y2);
}
double vec_rot_x(double x1, double y1, double x2, double y2, double angle) {
  point_rot_prefetch(angle);
  return vec_rot_x(x1, y1, x2, y2);
}
double vec_rot_y(double /*x1*/, double y1, double x2, double y2) {
  return y1 + point_rot_y(x2, y2);
}
double vec_rot_y(double x1, double y1, double x2, double y2, double angle) {
  point_rot_prefetch(angle);
  return vec_rot_y(x1, y1, x2, y2);
}

double dist_rot_x(double d) {
  return d * rotation_cache().trig_cosine;
}
double dist_rot_x(double d, double angle) {
  point_rot_prefetch(angle);
  return dist_rot_x(d);
}
// The distance is treated as a point on the x axis: 10 at 90 degrees gives -10.
double dist_rot_y(double d) {
  return -d * rotation_cache().trig_sine;
}
double dist_rot_y(double d, double angle) {
  point_rot_prefetch(angle);
  return dist_rot_y(d);
}

}  // namespace orvik
