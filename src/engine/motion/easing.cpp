/*
 * Turns a time fraction into an eased value between two ends. interp reduces the mode to a whole
 * number, eased picks the curve for it and returns the fraction, and interp scales that onto a to
 * b. Nothing is stored between calls, so the result depends on the arguments alone.
 */
#include "engine/motion/easing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvik {
namespace {

constexpr double pi = std::numbers::pi;

// The bounce shape with its two-decimal constants; it does not meet 1 exactly at u = 1.
double bounce(double u) {
  // The pieces do not join exactly: near u = 0.36 the value steps from about 0.980 to 1.005, and
  // at u = 1 it is about 1.002.
  if (u < 0.36) return 7.56 * u * u;
  if (u < 0.72) return 7.56 * (u - 0.54) * (u - 0.54) + 0.76;
  if (u < 0.91) return 7.56 * (u - 0.81) * (u - 0.81) + 0.94;
  return 7.56 * (u - 0.96) * (u - 0.96) + 0.99;
}

// A sine of period 0.5, shifted by a quarter period so that it is -1 at u = 0. That makes the
// elastic curves meet their end values there.
double elastic_wave(double u) {
  return std::sin((u - 0.125) * 2 * pi / 0.5);
}

double bezier(double t, double x1, double y1, double x2, double y2) {
  // With x kept in 0..1 the curve does not run backwards in time; y is left free, so the result
  // can overshoot.
  x1 = std::clamp(x1, 0.0, 1.0);
  x2 = std::clamp(x2, 0.0, 1.0);
  const double cx = 3 * x1, bx = 3 * (x2 - x1) - cx, ax = 1 - cx - bx;
  const double cy = 3 * y1, by = 3 * (y2 - y1) - cy, ay = 1 - cy - by;
  // Newton steps look for the s whose x equals t, then y is read there. With (0.25, 0.1) and
  // (0.25, 1), t = 0.5 goes through s = 0.5, 0.75, 0.702 and 0.700 and gives about 0.80.
  double s = t;
  for (int i = 0; i < 16; ++i) {
    const double e = s * (cx + s * (bx + s * ax)) - t;
    if (std::fabs(e) < 0.001) break;
    const double slope = cx + s * (2 * bx + 3 * ax * s);
    // Custom control points can flatten the curve; stay on the last s rather than divide by 0.
    if (std::fabs(slope) < 1e-12) break;
    s -= e / slope;
  }
  return s * (cy + s * (by + s * ay));
}

double eased(double t, int mode, double x1, double y1, double x2, double y2) {
  if (mode < 1) return t;
  if (mode > 31) mode = ease_bounce_out;
  switch (mode) {
    case ease_sine_in_out:
      return (1 - std::cos(pi * t)) / 2;
    case ease_sine_in:
      return 1 - std::cos(pi * t / 2);
    case ease_sine_out:
      return std::sin(pi * t / 2);
    case ease_quad_in_out:
      return t < 0.5 ? 2 * t * t : (4 - 2 * t) * t - 1;
    case ease_quad_in:
      return t * t;
    case ease_quad_out:
      return t * (2 - t);
    case ease_cubic_in_out:
      return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case ease_cubic_in:
      return t * t * t;
    case ease_cubic_out:
      return (t - 1) * (t - 1) * (t - 1) + 1;
    case ease_quart_in_out:
      return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4);
    case ease_quart_in:
      return std::pow(t, 4);
    case ease_quart_out:
      return 1 - std::pow(t - 1, 4);
    case ease_quint_in_out:
      return t < 0.5 ? 16 * std::pow(t, 5) : 1 + 16 * std::pow(t - 1, 5);
    case ease_quint_in:
      return std::pow(t, 5);
    case ease_quint_out:
      return 1 + std::pow(t - 1, 5);
    case ease_expo_in_out: {
      // The powers stop about 0.0005 short of 0 and 1, so the ends are returned exactly.
      if (t == 0 || t == 1) return t;
      const double u = 2 * t;
      if (u < 1) return std::pow(2.0, 10 * (u - 1)) / 2;
      return (2 - std::pow(2.0, -10 * (u - 1))) / 2;
    }
    case ease_expo_in:
      return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1));
    case ease_expo_out:
      return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
    case ease_circ_in_out: {
      const double u = 2 * t;
      // The amount may lie outside 0..1; the floor at 0 keeps the root from giving NaN then.
      if (u < 1) return (1 - std::sqrt(std::max(0.0, 1 - u * u))) / 2;
      return (std::sqrt(std::max(0.0, 1 - (u - 2) * (u - 2))) + 1) / 2;
    }
    case ease_circ_in:
      return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case ease_circ_out:
      return std::sqrt(std::max(0.0, 1 - (t - 1) * (t - 1)));
    case ease_back_in_out: {
      const double u = 2 * t;
      if (u < 1) return 0.5 * u * u * (2.6 * u - 1.6);
      const double v = u - 2;
      return 0.5 * (v * v * (2.6 * v + 1.6) + 2);
    }
    case ease_back_in:
      // Dips below zero before t = 0.5: at 0.25 it is 0.0625 * -0.5 = -0.03125.
      return t * t * (2 * t - 1);
    case ease_back_out: {
      const double v = t - 1;
      return v * v * (2 * v + 1) + 1;
    }
    case ease_elastic_in_out: {
      if (t == 0 || t == 1) return t;
      const double u = 2 * t - 1;
      if (t < 0.5) return -0.5 * std::pow(2.0, 10 * u) * elastic_wave(u);
      return 0.5 * std::pow(2.0, -10 * u) * elastic_wave(u) + 1;
    }
    case ease_elastic_in: {
      if (t == 0 || t == 1) return t;
      const double v = t - 1;
      return -std::pow(2.0, 10 * v) * elastic_wave(v);
    }
    case ease_elastic_out:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0, -10 * t) * elastic_wave(t) + 1;
    case ease_bounce_in_out:
      // The first half is the bounce mirrored in time and value, the second the bounce itself,
      // each squeezed into half the range.
      return t < 0.5 ? (1 - bounce(1 - 2 * t)) / 2 : bounce(2 * t - 1) / 2 + 0.5;
    case ease_bounce_in:
      return 1 - bounce(1 - t);
    case ease_bounce_out:
      return bounce(t);
    case ease_bezier:
      return bezier(t, x1, y1, x2, y2);
    default:
      return t;
  }
}

int whole_mode(double mode) {
  // Both bounds are tested before the cast, which is undefined for NaN or values too large for an
  // int. 1.9 becomes 1, but 31.5 is bounce out, not Bezier.
  if (!(mode >= 1)) return ease_linear;  // also NaN
  if (mode > 31) return ease_bounce_out;
  return static_cast<int>(std::floor(mode));
}

}  // namespace

double interp(double a, double b, double t, double mode) {
  return a + (b - a) * eased(t, whole_mode(mode), 0.25, 0.1, 0.25, 1);
}

double interp(double a, double b, double t, double mode, double x1, double y1, double x2, double y2) {
  return a + (b - a) * eased(t, whole_mode(mode), x1, y1, x2, y2);
}

}  // namespace orvik
