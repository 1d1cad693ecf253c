/*
 * Checks the easing curves by pinning numbers: sampled values, behaviour outside the normal modes
 * and amounts, exact and inexact ends, overshoot, and custom bezier points. The tests for single
 * curves go through a helper that blends from 0 to 1, so the result is the raw curve value, while
 * the last two tests call interp directly to cover other ends and control points. Each test is
 * independent and no state is shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/motion/easing.hpp"

namespace orvik {
namespace {

// The mode is a double because interp also accepts fractional and out-of-range modes, which the
// second test passes through this same type.
struct Sample {
  double mode;
  double t;
  double expected;
};

// With ends 0 and 1 the blend 0 + (1 - 0) * curve(t) is the curve itself, so expectations need no
// rescaling.
double r(double t, double mode) {
  return interp(0, 1, t, mode);
}

// Several entries can be checked by hand: elastic out at 0.25 is 1 + 2^-2.5 = 1.176777, and bounce
// out there is 7.56 * 0.25 * 0.25 = 0.4725. The bounce in entries reuse 0.772096 because that
// curve is the mirror 1 - out(1 - t).
TEST(Easing, SampleValuesOfTheCurves) {
  const Sample samples[] = {
      {ease_sine_in_out, 0.25, 0.146447},
      {ease_sine_in_out, 0.5, 0.5},
      {ease_sine_in_out, 0.75, 0.853553},
      {ease_quad_out, 0.25, 0.4375},
      {ease_quad_out, 0.5, 0.75},
      {ease_quad_out, 0.75, 0.9375},
      {ease_expo_in, 0.25, 0.005524},
      {ease_expo_in, 0.5, 0.03125},
      {ease_expo_in, 0.75, 0.176777},
      {ease_back_in_out, 0.25, -0.0375},
      {ease_back_in_out, 0.5, 0.5},
      {ease_back_in_out, 0.75, 1.0375},
      {ease_elastic_out, 0.25, 1.176777},
      {ease_elastic_out, 0.5, 0.96875},
      {ease_elastic_out, 0.75, 1.005524},
      {ease_bounce_out, 0.25, 0.4725},
      {ease_bounce_out, 0.5, 0.772096},
      {ease_bounce_out, 0.75, 0.967216},
      {ease_bezier, 0.25, 0.408567},
      {ease_bezier, 0.5, 0.802414},
      {ease_bezier, 0.75, 0.960688},
      // the remaining families at one point each, from their formulas
      {ease_sine_in, 0.5, 1 - std::cos(M_PI / 4)},
      {ease_sine_out, 0.5, std::sin(M_PI / 4)},
      {ease_quad_in_out, 0.25, 0.125},
      {ease_quad_in_out, 0.75, 0.875},
      {ease_quad_in, 0.5, 0.25},
      {ease_cubic_in_out, 0.25, 0.0625},
      {ease_cubic_in_out, 0.75, 0.9375},
      {ease_cubic_in, 0.5, 0.125},
      {ease_cubic_out, 0.5, 0.875},
      {ease_quart_in_out, 0.25, 0.03125},
      {ease_quart_in_out, 0.75, 0.96875},
      {ease_quart_in, 0.5, 0.0625},
      {ease_quart_out, 0.5, 0.9375},
      {ease_quint_in_out, 0.25, 0.015625},
      {ease_quint_in_out, 0.75, 0.984375},
      {ease_quint_in, 0.5, 0.03125},
      {ease_quint_out, 0.5, 0.96875},
      {ease_expo_in_out, 0.25, 0.015625},
      {ease_expo_in_out, 0.75, 0.984375},
      {ease_expo_out, 0.5, 0.96875},
      {ease_circ_in_out, 0.25, (1 - std::sqrt(0.75)) / 2},
      {ease_circ_in_out, 0.75, (std::sqrt(0.75) + 1) / 2},
      {ease_circ_in, 0.5, 1 - std::sqrt(0.75)},
      {ease_circ_out, 0.5, std::sqrt(0.75)},
      {ease_back_in, 0.5, 0.0},
      {ease_back_out, 0.5, 1.0},
      {ease_bounce_in, 0.5, 1 - 0.772096},
      {ease_bounce_in_out, 0.25, (1 - 0.772096) / 2},
      {ease_bounce_in_out, 0.75, 0.772096 / 2 + 0.5},
  };
  for (const Sample& s : samples) {
    // The literals are rounded to six decimals, so 1e-6 is about as tight as this comparison can
    // be.
    EXPECT_NEAR(r(s.t, s.mode), s.expected, 1e-6) << "mode " << s.mode << " t " << s.t;
  }
}

// Modes below 1 act as linear and those past the last curve give the bounce out value. Amounts are
// not clamped: circ in at -0.5 is 1 - sqrt(1 - 0.25) = 0.1339746.
TEST(Easing, ModesOutsideTheCurvesAndUnclampedAmounts) {
  const Sample samples[] = {
      {-4, 0.5, 0.5},
      {-1, 0.3, 0.3},
      {0, 0.7, 0.7},
      {0.9, 0.7, 0.7},
      {32, 0.5, 0.772096},
      {100, 0.5, 0.772096},
      {ease_linear, 2, 2},
      {ease_circ_in, -0.5, 0.1339746},
      {ease_circ_out, 1.5, 0.8660254},
      // a fractional mode is floored: 5.7 is quad in
      {5.7, 0.5, 0.25},
      {1.5, 0.5, 0.5},
  };
  for (const Sample& s : samples) {
    EXPECT_NEAR(r(s.t, s.mode), s.expected, 1e-6) << "mode " << s.mode << " t " << s.t;
  }
}

TEST(Easing, EndsOfTheCurves) {
  // The bounce shape does not meet 0 and 1 exactly.
  EXPECT_NEAR(r(1, ease_bounce_out), 1.002096, 1e-6);
  // Follows from the end of bounce out: 1 - 1.002096 = -0.002096, and the in-out form halves that
  // error at both of its ends.
  EXPECT_NEAR(r(0, ease_bounce_in), -0.002096, 1e-6);
  EXPECT_NEAR(r(0, ease_bounce_in_out), -0.001048, 1e-6);
  EXPECT_NEAR(r(1, ease_bounce_in_out), 1.001048, 1e-6);
  // ... and jumps at its break points.
  const double below = 1e-9;
  // Stepping back 1e-9 selects the earlier segment while moving the value far less than the
  // tolerance: 7.56 * 0.36 * 0.36 = 0.979776.
  EXPECT_NEAR(r(0.36 - below, ease_bounce_out), 0.979776, 1e-6);
  EXPECT_NEAR(r(0.36, ease_bounce_out), 1.004944, 1e-6);
  EXPECT_NEAR(r(0.72 - below, ease_bounce_out), 1.004944, 1e-6);
  EXPECT_NEAR(r(0.72, ease_bounce_out), 1.001236, 1e-6);
  EXPECT_NEAR(r(0.91 - below, ease_bounce_out), 1.0156, 1e-6);
  EXPECT_NEAR(r(0.91, ease_bounce_out), 1.0089, 1e-6);
  // Exact ends where the formula special-cases them.
  for (double mode : {16.0, 25.0, 26.0, 27.0}) {
    EXPECT_EQ(r(0, mode), 0.0) << mode;
    EXPECT_EQ(r(1, mode), 1.0) << mode;
  }
  // Without the special case the power 2^(10 * (t - 1)) would leave 2^-10, about 0.000977, at t =
  // 0.
  EXPECT_EQ(r(0, ease_expo_in), 0.0);
  EXPECT_EQ(r(1, ease_expo_out), 1.0);
  EXPECT_EQ(r(0, ease_bezier), 0.0);
}

// The extremes lie between the sampled amounts, so they are searched for. Back in fits 2t^3 - t^2,
// which is lowest at t = 1/3 with -1/27 = -0.03704.
TEST(Easing, OvershootOfBackAndElasticCurves) {
  struct Range {
    double mode, lo, hi;
  };
  const Range ranges[] = {
      {ease_back_in_out, -0.04488, 1.04488},  {ease_back_in, -0.03704, 1.0},
      {ease_elastic_in_out, -0.1022, 1.1022}, {ease_elastic_in, -0.20441, 1.0},
      {ease_elastic_out, 0.0, 1.20441},
  };
  for (const Range& range : ranges) {
    // The start values lie far outside any curve, so the first sample replaces both.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i <= 100000; ++i) {
      const double v = r(i / 100000.0, range.mode);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_NEAR(lo, range.lo, 1e-4) << range.mode;
    EXPECT_NEAR(hi, range.hi, 1e-4) << range.mode;
  }
}

TEST(Easing, InterpBlendsBetweenTheEnds) {
  EXPECT_DOUBLE_EQ(interp(10, 20, 0.5, ease_linear), 15);
  // Descending ends work too: 0.25 squared is 0.0625, giving 20 - 0.625 = 19.375.
  EXPECT_DOUBLE_EQ(interp(20, 10, 0.25, ease_quad_in), 20 - 10 * 0.0625);
}

TEST(Easing, BezierWithGivenPoints) {
  // The diagonal curve is linear.
  EXPECT_NEAR(interp(0, 1, 0.3, ease_bezier, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3), 0.3, 1e-3);
  // x control points are clamped to 0..1: 5 acts as 1.
  EXPECT_DOUBLE_EQ(interp(0, 1, 0.4, ease_bezier, 5, 0, 1, 1), interp(0, 1, 0.4, ease_bezier, 1, 0, 1, 1));
  // Curves whose slope reaches 0 (at s = 0.5, or at s = 0) stay finite everywhere.
  for (int i = 0; i <= 1000; ++i) {
    const double t = i / 1000.0;
    // Here x(s) = 4s^3 - 6s^2 + 3s, whose slope 3(2s - 1)^2 is 0 at s = 0.5; in the next call x(s)
    // = s^3 is flat at s = 0. A solver dividing by that slope must not yield infinity or NaN.
    EXPECT_TRUE(std::isfinite(interp(0, 1, t, ease_bezier, 1, 0, 0, 1))) << t;
    EXPECT_TRUE(std::isfinite(interp(0, 1, t, ease_bezier, 0, 0, 0, 1))) << t;
  }
  // Control points only matter to mode 31.
  EXPECT_DOUBLE_EQ(interp(0, 1, 0.5, ease_quad_in, 1, 0, 0, 1), 0.25);
}

}  // namespace
}  // namespace orvik
