#pragma once
// interp: the one easing function of the engine. Every timed change eases through it.
//
// The amount t is never clamped, and the eased fraction may leave 0..1 (back, elastic and
// bounce curves overshoot); callers that need a bounded value clamp it themselves.
// A fractional mode is floored first; every mode below 1 is linear and every mode above 31
// is bounce out.

namespace orvik {

// The ease modes: ten families, each in-out, in, out; 31 a cubic Bezier curve.
inline constexpr int ease_linear = 0;
inline constexpr int ease_sine_in_out = 1;
inline constexpr int ease_sine_in = 2;
inline constexpr int ease_sine_out = 3;
inline constexpr int ease_quad_in_out = 4;
inline constexpr int ease_quad_in = 5;
inline constexpr int ease_quad_out = 6;
inline constexpr int ease_cubic_in_out = 7;
inline constexpr int ease_cubic_in = 8;
inline constexpr int ease_cubic_out = 9;
inline constexpr int ease_quart_in_out = 10;
inline constexpr int ease_quart_in = 11;
inline constexpr int ease_quart_out = 12;
inline constexpr int ease_quint_in_out = 13;
inline constexpr int ease_quint_in = 14;
inline constexpr int ease_quint_out = 15;
inline constexpr int ease_expo_in_out = 16;
inline constexpr int ease_expo_in = 17;
inline constexpr int ease_expo_out = 18;
inline constexpr int ease_circ_in_out = 19;
inline constexpr int ease_circ_in = 20;
inline constexpr int ease_circ_out = 21;
inline constexpr int ease_back_in_out = 22;
inline constexpr int ease_back_in = 23;
inline constexpr int ease_back_out = 24;
inline constexpr int ease_elastic_in_out = 25;
inline constexpr int ease_elastic_in = 26;
inline constexpr int ease_elastic_out = 27;
inline constexpr int ease_bounce_in_out = 28;
inline constexpr int ease_bounce_in = 29;
inline constexpr int ease_bounce_out = 30;
inline constexpr int ease_bezier = 31;

// a + (b - a) * r, r the eased fraction of the mode at t. Mode 31 uses the control points
// (0.25, 0.1) and (0.25, 1).
double interp(double a, double b, double t, double mode);
// The same with the Bezier control points given (used by mode 31 only; x1 and x2 are
// clamped to 0..1).
double interp(double a, double b, double t, double mode, double x1, double y1, double x2, double y2);

}  // namespace orvik
