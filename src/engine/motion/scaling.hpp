#pragma once
// Scaling modes, origin modes and the rotation helpers that every visual entity shares.
//
// A scaling mode sizes an image relative to the display: the factors it gives go into
// `offset_xscale` / `offset_yscale` and multiply the story's own scale wherever the entity
// is drawn. Origins -1 and -2 anchor an image at its centre or far edge without knowing its
// size. The rotation functions turn offsets by an angle (degrees, counter-clockwise, y
// downward) and share one cached sine and cosine per calling instance.
#include <optional>

#include "platform/containers.hpp"

namespace orvik {

inline constexpr int scale_none = 0;  // every mode below 1
inline constexpr int scale_fill = 1;
inline constexpr int scale_x = 2;
inline constexpr int scale_y = 3;
inline constexpr int scale_stretch = 4;
inline constexpr int scale_stretch_x = 5;
inline constexpr int scale_stretch_y = 6;
inline constexpr int scale_fill_rel = 7;
inline constexpr int scale_x_rel = 8;
inline constexpr int scale_y_rel = 9;  // every mode above 8

inline constexpr int orig_center = -1;
inline constexpr int orig_end = -2;

struct ScaleFactors {
  double x = 1, y = 1;
};

// The factors of a mode for an image of w x h on a display of dw x dh whose size when
// scaling began was iw x ih. No value for a fraction between 1 and 8 (the row keeps its
// factors). A size the mode divides by that is 0 or less gives 1 and 1.
std::optional<ScaleFactors> scale_factors(double mode, double dw, double dh, double iw, double ih, double w,
                                          double h);

// Writes `offset_xscale` and `offset_yscale` of the row. The image is the row's text surface
// for the calling script object's text and label tables (1 x 1 while it does not exist),
// else the row's sprite.
void sys_scale_init(platform::Handle table, int row, double display_width, double display_height,
                    double init_width, double init_height, double mode);

// An origin value against a size: -1 half of it, -2 all of it, anything else as it is.
double orig_value(double orig, double size);
// Writes `xorig` and `yorig` of the row from the row's `width` and `height`.
void sys_orig_init(platform::Handle table, int row, double xorig, double yorig);

// The cached sine and cosine of the last angle given by one instance.
struct RotationCache {
  double trig_sine = 0;
  double trig_cosine = 1;
};
// The calling instance's cache (a script object's or a backlog object's); a shared one for
// callers without engine state.
RotationCache& rotation_cache();

// Stores the angle's sine and cosine; exactly 0 and 1 for an angle of 0.
void point_rot_prefetch(double angle);
// (x, y) rotated by the angle (or the cached one): x cos + y sin, -x sin + y cos.
double point_rot_x(double x, double y);
double point_rot_x(double x, double y, double angle);
double point_rot_y(double x, double y);
double point_rot_y(double x, double y, double angle);
// The base point plus the offset (x2, y2) rotated.
double vec_rot_x(double x1, double y1, double x2, double y2);
double vec_rot_x(double x1, double y1, double x2, double y2, double angle);
double vec_rot_y(double x1, double y1, double x2, double y2);
double vec_rot_y(double x1, double y1, double x2, double y2, double angle);
// A distance along x rotated: d cos, -d sin.
double dist_rot_x(double d);
double dist_rot_x(double d, double angle);
double dist_rot_y(double d);
double dist_rot_y(double d, double angle);

}  // namespace orvik
