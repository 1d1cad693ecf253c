// Backgrounds: painted rooms and places of the story, each showing what the prose says where
// the chapters show it, with no number or title on it.
// Every scene is drawn in a 1920 x 1080 frame of reference and scaled to the sprite.
#include <cmath>
#include <functional>
#include <map>

#include "paint.hpp"

namespace assetgen {
namespace {

constexpr double W = 1920, H = 1080;

struct Palette {
  Rgb wall, wall_dark, floor, floor_dark, wood, accent, light, sky_top, sky_bottom;
  bool night = false;
  std::string props;
};

Palette palette(double hue, bool night) {
  Palette p;
  double v = night ? 0.45 : 1.0;
  p.night = night;
  p.wall = hsv(hue, 0.28, 0.62 * v);
  p.wall_dark = hsv(hue, 0.35, 0.42 * v);
  p.floor = hsv(hue + 25, 0.45, 0.40 * v);
  p.floor_dark = hsv(hue + 25, 0.5, 0.26 * v);
  p.wood = hsv(28, 0.55, 0.45 * v);
  p.accent = hsv(hue + 160, 0.55, 0.80 * v);
  p.light = night ? Rgb{1.0, 0.82, 0.55} : Rgb{1.0, 0.95, 0.82};
  p.sky_top = night ? hsv(230, 0.6, 0.18) : hsv(hue + 180 > 360 ? hue - 180 : 205, 0.45, 0.85);
  p.sky_bottom = night ? hsv(250, 0.45, 0.32) : hsv(40, 0.25, 0.95);
  return p;
}

void fill_rect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a = 1) {
  set_colour(cr, c, a);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Floorboards from the horizon down, with a skirting board.
void boards(cairo_t* cr, const Palette& p, double horizon) {
  vertical_gradient(cr, 0, horizon, W, H - horizon, p.floor, p.floor_dark);
  cairo_set_line_width(cr, 3);
  set_colour(cr, p.floor_dark, 0.6);
  for (int i = -12; i <= 12; ++i) {
    cairo_move_to(cr, W / 2 + i * 60, horizon);
    cairo_line_to(cr, W / 2 + i * 260, H);
  }
  cairo_stroke(cr);
  fill_rect(cr, 0, horizon - 24, W, 24, scale(p.wood, 0.8));
}

// Rain falling across the rectangle (x, y, w, h): `count` streaks of `len_lo` to `len_hi`,
// leaning by `slant`, their alpha between `a_lo` and `a_hi`; none runs below the rectangle.
void rain_streaks(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, double len_lo,
                  double len_hi, double slant, Rgb c, double a_lo, double a_hi) {
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < count; ++i) {
    double rx = x + rng.range(0, w), ry = y + rng.range(0, h), len = rng.range(len_lo, len_hi);
    set_colour(cr, c, rng.range(a_lo, a_hi));
    cairo_move_to(cr, rx, ry);
    cairo_line_to(cr, rx - len * slant, std::min(ry + len, y + h));
    cairo_stroke(cr);
  }
}

void room(cairo_t* cr, const Palette& p, double horizon) {
  vertical_gradient(cr, 0, 0, W, horizon, lighten(p.wall, 0.08), p.wall_dark);
  // wallpaper stripes
  for (double x = 0; x < W; x += 80) fill_rect(cr, x, 0, 24, horizon, scale(p.wall, 1.08), 0.35);
  boards(cr, p, horizon);
}

void window_frame(cairo_t* cr, const Palette& p, double x, double y, double w, double h, bool rain, Rng& rng,
                  bool stars = false) {
  fill_rect(cr, x - 18, y - 18, w + 36, h + 36, scale(p.wood, 0.9));
  bool overcast = rain && !p.night;
  Rgb sky_top = overcast ? Rgb{0.42, 0.47, 0.55} : p.sky_top;
  Rgb sky_bottom = overcast ? Rgb{0.62, 0.66, 0.72} : p.sky_bottom;
  vertical_gradient(cr, x, y, w, h, sky_top, sky_bottom);
  if (stars) {
    for (int i = 0; i < 60; ++i) {
      set_colour(cr, {1, 1, 0.9}, rng.range(0.4, 1));
      cairo_arc(cr, x + rng.range(0, w), y + rng.range(0, h * 0.7), rng.range(1, 3), 0, 2 * M_PI);
      cairo_fill(cr);
    }
    set_colour(cr, {0.95, 0.93, 0.8});
    cairo_arc(cr, x + w * 0.72, y + h * 0.25, std::min(w, h) * 0.09, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // distant roofs
  set_colour(cr, scale(sky_top, 0.45));
  cairo_move_to(cr, x, y + h);
  double bx = x;
  while (bx < x + w) {
    double bw = rng.range(w * 0.08, w * 0.2), bh = rng.range(h * 0.15, h * 0.4);
    cairo_line_to(cr, bx, y + h - bh);
    cairo_line_to(cr, std::min(bx + bw, x + w), y + h - bh);
    bx += bw;
  }
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
  cairo_fill(cr);
  if (rain) {
    rain_streaks(cr, rng, x, y, w, h, 140, 20, 50, 0.2, {0.8, 0.87, 1.0}, 0.25, 0.6);
    for (int i = 0; i < 30; ++i) {
      set_colour(cr, {0.85, 0.9, 1.0}, 0.5);
      cairo_arc(cr, x + rng.range(0, w), y + rng.range(0, h), rng.range(3, 7), 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  // muntins
  fill_rect(cr, x + w / 2 - 7, y, 14, h, scale(p.wood, 0.9));
  fill_rect(cr, x, y + h / 2 - 7, w, 14, scale(p.wood, 0.9));
  fill_rect(cr, x - 30, y + h + 18, w + 60, 22, scale(p.wood, 1.1));
}

void door(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  fill_rect(cr, x - 16, y - 16, w + 32, h + 16, scale(c, 0.7));
  fill_rect(cr, x, y, w, h, c);
  cairo_set_line_width(cr, 6);
  set_colour(cr, scale(c, 0.75));
  cairo_rectangle(cr, x + w * 0.12, y + h * 0.06, w * 0.76, h * 0.38);
  cairo_rectangle(cr, x + w * 0.12, y + h * 0.52, w * 0.76, h * 0.42);
  cairo_stroke(cr);
  set_colour(cr, {0.85, 0.7, 0.3});
  cairo_arc(cr, x + w * 0.85, y + h * 0.52, w * 0.045, 0, 2 * M_PI);
  cairo_fill(cr);
}

void picture(cairo_t* cr, double x, double y, double w, double h, double hue) {
  fill_rect(cr, x - 12, y - 12, w + 24, h + 24, {0.55, 0.42, 0.2});
  vertical_gradient(cr, x, y, w, h, hsv(hue, 0.4, 0.8), hsv(hue + 40, 0.3, 0.95));
  set_colour(cr, hsv(hue + 100, 0.5, 0.45));
  cairo_move_to(cr, x, y + h);
  cairo_curve_to(cr, x + w * 0.3, y + h * 0.4, x + w * 0.6, y + h * 0.9, x + w, y + h * 0.5);
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void lamp_glow(cairo_t* cr, const Palette& p, double x, double y, double radius) {
  radial_glow(cr, x, y, radius, p.light, p.night ? 0.45 : 0.25);
  set_colour(cr, p.light);
  cairo_arc(cr, x, y, 14, 0, 2 * M_PI);
  cairo_fill(cr);
}

void hanging_lamp(cairo_t* cr, const Palette& p, double x, double y) {
  cairo_set_line_width(cr, 3);
  set_colour(cr, {0.1, 0.1, 0.1});
  cairo_move_to(cr, x, 0);
  cairo_line_to(cr, x, y - 40);
  cairo_stroke(cr);
  set_colour(cr, scale(p.accent, 0.6));
  cairo_move_to(cr, x - 70, y);
  cairo_line_to(cr, x - 30, y - 44);
  cairo_line_to(cr, x + 30, y - 44);
  cairo_line_to(cr, x + 70, y);
  cairo_close_path(cr);
  cairo_fill(cr);
  lamp_glow(cr, p, x, y + 6, 420);
}

void table(cairo_t* cr, double cx, double top, double w, Rgb cloth, bool plates, Rng& rng) {
  set_colour(cr, {0.35, 0.22, 0.12});
  for (double lx : {cx - w / 2 + 30, cx + w / 2 - 50}) {
    cairo_rectangle(cr, lx, top, 20, 260);
  }
  cairo_fill(cr);
  set_colour(cr, cloth);
  cairo_move_to(cr, cx - w / 2 - 40, top + 30);
  cairo_line_to(cr, cx - w / 2, top - 30);
  cairo_line_to(cr, cx + w / 2, top - 30);
  cairo_line_to(cr, cx + w / 2 + 40, top + 30);
  cairo_line_to(cr, cx + w / 2 + 40, top + 150);
  cairo_line_to(cr, cx - w / 2 - 40, top + 150);
  cairo_close_path(cr);
  cairo_fill(cr);
  set_colour(cr, scale(cloth, 0.8));
  for (double x = cx - w / 2 - 40; x < cx + w / 2 + 40; x += 40) {
    cairo_rectangle(cr, x, top + 30, 20, 120);
  }
  cairo_fill(cr);
  if (!plates) return;
  for (int i = 0; i < 4; ++i) {
    double px = cx - w / 2 + w * (i + 0.5) / 4, py = top - 2;
    set_colour(cr, {0.95, 0.95, 0.92});
    ellipse(cr, px, py, 60, 16);
    cairo_fill(cr);
    set_colour(cr, {0.8, 0.8, 0.78});
    ellipse(cr, px, py, 34, 8);
    cairo_fill(cr);
    if (rng.uniform() < 0.6) {
      set_colour(cr, hsv(rng.range(0, 60), 0.6, 0.6));
      ellipse(cr, px, py - 4, 20, 6);
      cairo_fill(cr);
    }
  }
}

void chair(cairo_t* cr, double x, double floor_y, double s, Rgb c) {
  set_colour(cr, c);
  cairo_rectangle(cr, x, floor_y - 200 * s, 14 * s, 200 * s);
  cairo_rectangle(cr, x + 90 * s, floor_y - 100 * s, 14 * s, 100 * s);
  cairo_rectangle(cr, x, floor_y - 110 * s, 104 * s, 16 * s);
  cairo_rectangle(cr, x, floor_y - 200 * s, 14 * s, 110 * s);
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, x, floor_y - (190 - i * 28) * s, 40 * s, 8 * s);
  }
  cairo_fill(cr);
}

void rain_overlay(cairo_t* cr, Rng& rng, int count, double alpha) {
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < count; ++i) {
    double x = rng.range(0, W), y = rng.range(0, H), len = rng.range(30, 80);
    set_colour(cr, {0.75, 0.82, 0.95}, rng.range(alpha * 0.5, alpha));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - len * 0.18, y + len);
    cairo_stroke(cr);
  }
}

void buildings(cairo_t* cr, double base, double max_h, Rgb c, Rng& rng, bool lit, double x0 = 0,
               double x1 = W) {
  double x = x0;
  while (x < x1) {
    double bw = rng.range(120, 260), bh = rng.range(max_h * 0.4, max_h);
    set_colour(cr, scale(c, rng.range(0.85, 1.1)));
    cairo_rectangle(cr, x, base - bh, bw, bh);
    cairo_fill(cr);
    set_colour(cr, scale(c, 0.7));
    cairo_move_to(cr, x - 10, base - bh);
    cairo_line_to(cr, x + bw / 2, base - bh - rng.range(30, 80));
    cairo_line_to(cr, x + bw + 10, base - bh);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (double wy = base - bh + 40; wy < base - 50; wy += 70)
      for (double wx = x + 20; wx < x + bw - 40; wx += 55) {
        bool on = lit && rng.uniform() < 0.45;
        set_colour(cr, on ? Rgb{1.0, 0.85, 0.5} : scale(c, 0.6), on ? 0.9 : 1);
        cairo_rectangle(cr, wx, wy, 26, 38);
        cairo_fill(cr);
      }
    x += bw + rng.range(0, 20);
  }
}

void sky(cairo_t* cr, const Palette& p, double bottom) {
  vertical_gradient(cr, 0, 0, W, bottom, p.sky_top, p.sky_bottom);
}

void hills(cairo_t* cr, double base, double amp, Rgb c, Rng& rng) {
  set_colour(cr, c);
  cairo_move_to(cr, 0, H);
  cairo_line_to(cr, 0, base);
  double phase = rng.range(0, 6.28), freq = rng.range(2.0, 3.5);
  for (double x = 0; x <= W; x += 20)
    cairo_line_to(cr, x, base - amp * (0.5 + 0.5 * std::sin(phase + freq * x / W * M_PI)));
  cairo_line_to(cr, W, H);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void vignette(cairo_t* cr, double strength) {
  cairo_pattern_t* pat = cairo_pattern_create_radial(W / 2, H / 2, H * 0.35, W / 2, H / 2, W * 0.72);
  cairo_pattern_add_color_stop_rgba(pat, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(pat, 1, 0, 0, 0, strength);
  cairo_set_source(cr, pat);
  cairo_paint(cr);
  cairo_pattern_destroy(pat);
}

void bed(cairo_t* cr, double x, double y, double w, Rgb blanket) {
  fill_rect(cr, x, y - 180, 40, 300, {0.35, 0.22, 0.12});
  fill_rect(cr, x + w - 40, y - 60, 40, 180, {0.35, 0.22, 0.12});
  fill_rect(cr, x + 20, y, w - 40, 70, {0.9, 0.9, 0.86});
  set_colour(cr, blanket);
  cairo_move_to(cr, x + 160, y - 10);
  cairo_curve_to(cr, x + w * 0.5, y - 50, x + w * 0.7, y + 10, x + w - 30, y - 5);
  cairo_line_to(cr, x + w - 30, y + 100);
  cairo_line_to(cr, x + 160, y + 100);
  cairo_close_path(cr);
  cairo_fill(cr);
  set_colour(cr, {0.96, 0.96, 0.93});
  ellipse(cr, x + 110, y - 10, 70, 34);
  cairo_fill(cr);
}

void alarm_clock(cairo_t* cr, double cx, double cy, double r, const Palette& p) {
  set_colour(cr, {0.15, 0.15, 0.15});
  cairo_set_line_width(cr, r * 0.08);
  cairo_move_to(cr, cx - r * 0.6, cy + r * 0.8);
  cairo_line_to(cr, cx - r * 0.9, cy + r * 1.25);
  cairo_move_to(cr, cx + r * 0.6, cy + r * 0.8);
  cairo_line_to(cr, cx + r * 0.9, cy + r * 1.25);
  cairo_stroke(cr);
  for (int side : {-1, 1}) {
    set_colour(cr, {0.75, 0.65, 0.3});
    cairo_arc(cr, cx + side * r * 0.7, cy - r * 0.85, r * 0.35, M_PI, 2 * M_PI);
    cairo_fill(cr);
  }
  set_colour(cr, scale(p.accent, 0.9));
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  set_colour(cr, {0.97, 0.95, 0.88});
  cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * M_PI);
  cairo_fill(cr);
  set_colour(cr, {0.1, 0.1, 0.1});
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    cairo_arc(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7, r * 0.04, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // twenty-five to seven: the hour hand past the six, the long hand on the seven
  cairo_set_line_width(cr, r * 0.07);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx - r * 0.15, cy + r * 0.45);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx - r * 0.34, cy + r * 0.6);
  cairo_stroke(cr);
}

void close_fill(cairo_t* cr, Rgb c, double a = 1) {
  cairo_close_path(cr);
  set_colour(cr, c, a);
  cairo_fill(cr);
}

// Faded ivy on pale paper: the wallpaper of his room.
void ivy_paper(cairo_t* cr, const Palette& p, double x0, double x1, double top, double bottom) {
  vertical_gradient(cr, x0, top, x1 - x0, bottom - top, lighten(p.wall, 0.12), p.wall_dark);
  Rgb leaf = mix(p.wall, {0.35, 0.5, 0.3}, 0.45);
  cairo_set_line_width(cr, 3);
  for (double x = x0 + 40; x < x1; x += 110) {
    set_colour(cr, leaf, 0.5);
    cairo_move_to(cr, x, top);
    for (double y = top; y < bottom; y += 60) cairo_curve_to(cr, x + 14, y + 15, x - 14, y + 45, x, y + 60);
    cairo_stroke(cr);
    for (double y = top + 30; y < bottom; y += 60) {
      for (int side : {-1, 1}) {
        ellipse(cr, x + side * 16, y, 12, 7);
        set_colour(cr, leaf, 0.55);
        cairo_fill(cr);
      }
    }
  }
}

// The lighthouse print of his room: a white tower on its rock, the sea green under a yellow
// sky, in a home-made frame with four brass corners; `tilt` in radians.
void lighthouse_print(cairo_t* cr, double cx, double cy, double w, double h, double tilt = 0) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, tilt);
  double x = -w / 2, y = -h / 2, f = std::max(10.0, w * 0.05);
  fill_rect(cr, x - f, y - f, w + 2 * f, h + 2 * f, {0.42, 0.28, 0.14});
  vertical_gradient(cr, x, y, w, h * 0.62, {0.98, 0.88, 0.5}, {0.95, 0.76, 0.38});
  vertical_gradient(cr, x, y + h * 0.62, w, h * 0.38, {0.24, 0.6, 0.46}, {0.1, 0.36, 0.3});
  cairo_set_line_width(cr, std::max(2.0, w * 0.008));
  set_colour(cr, {0.85, 0.95, 0.9}, 0.7);
  for (int k = 0; k < 4; ++k) {
    double wy = y + h * (0.7 + k * 0.07);
    cairo_move_to(cr, x + w * 0.04, wy);
    for (double t = 0.04; t < 0.9; t += 0.1)
      cairo_curve_to(cr, x + w * (t + 0.03), wy - h * 0.025, x + w * (t + 0.07), wy - h * 0.025,
                     x + w * (t + 0.1), wy);
  }
  cairo_stroke(cr);
  cairo_move_to(cr, x + w * 0.44, y + h * 0.7);
  cairo_line_to(cr, x + w * 0.52, y + h * 0.58);
  cairo_line_to(cr, x + w * 0.74, y + h * 0.58);
  cairo_line_to(cr, x + w * 0.82, y + h * 0.7);
  close_fill(cr, {0.3, 0.27, 0.25});
  // the beam over the painted sea
  cairo_move_to(cr, x + w * 0.61, y + h * 0.2);
  cairo_line_to(cr, x + w * 0.03, y + h * 0.06);
  cairo_line_to(cr, x + w * 0.03, y + h * 0.32);
  close_fill(cr, {1, 0.98, 0.82}, 0.5);
  cairo_move_to(cr, x + w * 0.57, y + h * 0.59);
  cairo_line_to(cr, x + w * 0.6, y + h * 0.24);
  cairo_line_to(cr, x + w * 0.66, y + h * 0.24);
  cairo_line_to(cr, x + w * 0.69, y + h * 0.59);
  close_fill(cr, {0.97, 0.96, 0.93});
  fill_rect(cr, x + w * 0.595, y + h * 0.17, w * 0.07, h * 0.07, {0.98, 0.88, 0.35});
  cairo_move_to(cr, x + w * 0.585, y + h * 0.17);
  cairo_line_to(cr, x + w * 0.63, y + h * 0.11);
  cairo_line_to(cr, x + w * 0.675, y + h * 0.17);
  close_fill(cr, {0.5, 0.15, 0.12});
  double c = f * 1.6;
  for (double ex : {x - f, x + w + f - c})
    for (double ey : {y - f, y + h + f - c}) fill_rect(cr, ex, ey, c, c, {0.86, 0.7, 0.3});
  cairo_restore(cr);
}

// A shelf of little ships built into bottles.
void ships_shelf(cairo_t* cr, double x, double y, double w, int count, double dust = 0) {
  fill_rect(cr, x, y, w, 16, {0.4, 0.26, 0.13});
  double cell = w / count;
  for (int k = 0; k < count; ++k) {
    double bx = x + k * cell + cell * 0.08, bw = cell * 0.84;
    rounded_rect(cr, bx, y - 58, bw * 0.8, 56, 26);
    set_colour(cr, mix({0.7, 0.86, 0.8}, {0.6, 0.6, 0.6}, dust), 0.6);
    cairo_fill(cr);
    fill_rect(cr, bx + bw * 0.8, y - 40, bw * 0.18, 20, {0.55, 0.7, 0.65}, 0.7);
    cairo_move_to(cr, bx + bw * 0.15, y - 22);
    cairo_line_to(cr, bx + bw * 0.65, y - 22);
    cairo_line_to(cr, bx + bw * 0.58, y - 10);
    cairo_line_to(cr, bx + bw * 0.22, y - 10);
    close_fill(cr, {0.35, 0.2, 0.1});
    for (int m = 0; m < 3; ++m) {
      double mx = bx + bw * (0.25 + m * 0.14);
      cairo_move_to(cr, mx, y - 24);
      cairo_line_to(cr, mx, y - 50 + (m == 1 ? -2 : 6));
      cairo_line_to(cr, mx + bw * 0.1, y - 26);
      close_fill(cr, {0.96, 0.94, 0.86});
    }
  }
}

// The family's things that ended up in his room: boxes, the mangle, the birdcage and the
// fire screen with its heron, standing on the floor line `floor`.
void lumber(cairo_t* cr, double x, double floor, double shade) {
  Rgb box = scale({0.55, 0.42, 0.28}, shade), iron = scale({0.3, 0.3, 0.32}, shade);
  for (int k = 0; k < 3; ++k)
    fill_rect(cr, x + k * 40, floor - 150 - k * 130, 320 - k * 60, 130, scale(box, 1 - k * 0.1));
  fill_rect(cr, x + 330, floor - 90, 150, 90, scale(box, 0.85));
  // the mangle: two rollers on a frame
  double mx = x + 520;
  fill_rect(cr, mx, floor - 260, 20, 260, iron);
  fill_rect(cr, mx + 200, floor - 260, 20, 260, iron);
  for (int r = 0; r < 2; ++r) {
    rounded_rect(cr, mx + 10, floor - 240 + r * 46, 200, 40, 20);
    set_colour(cr, scale({0.8, 0.76, 0.68}, shade));
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 10);
  set_colour(cr, iron);
  cairo_arc(cr, mx + 240, floor - 220, 50, 0, 2 * M_PI);
  cairo_stroke(cr);
  // the birdcage
  double bx = x + 140, by = floor - 460;
  cairo_set_line_width(cr, 4);
  set_colour(cr, scale({0.75, 0.62, 0.3}, shade));
  cairo_arc(cr, bx, by, 60, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  for (int b = -2; b <= 2; ++b) {
    cairo_move_to(cr, bx + b * 24, by - std::sqrt(3600 - b * b * 576.0));
    cairo_line_to(cr, bx + b * 24, by + 90);
  }
  cairo_stroke(cr);
  fill_rect(cr, bx - 66, by + 90, 132, 10, scale({0.75, 0.62, 0.3}, shade));
  // the fire screen with a heron painted on it
  double sx = x + 780;
  fill_rect(cr, sx, floor - 300, 220, 280, scale({0.45, 0.3, 0.18}, shade));
  fill_rect(cr, sx + 16, floor - 284, 188, 248, scale({0.8, 0.78, 0.66}, shade));
  cairo_set_line_width(cr, 6);
  set_colour(cr, scale({0.35, 0.4, 0.45}, shade));
  cairo_move_to(cr, sx + 110, floor - 70);
  cairo_line_to(cr, sx + 110, floor - 150);
  cairo_curve_to(cr, sx + 70, floor - 190, sx + 140, floor - 230, sx + 100, floor - 250);
  cairo_line_to(cr, sx + 60, floor - 240);
  cairo_stroke(cr);
  fill_rect(cr, sx + 20, floor - 20, 20, 20, scale({0.45, 0.3, 0.18}, shade));
  fill_rect(cr, sx + 180, floor - 20, 20, 20, scale({0.45, 0.3, 0.18}, shade));
}

// Snow falling past a dark pane.
void snow(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, double alpha) {
  for (int i = 0; i < count; ++i) {
    set_colour(cr, {0.95, 0.96, 1.0}, rng.range(alpha * 0.4, alpha));
    cairo_arc(cr, x + rng.range(0, w), y + rng.range(0, h), rng.range(2, 5), 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// A plain window of the flat: `sky` the light in it; rain, snow on the sill or neither.
void flat_window(cairo_t* cr, const Palette& p, double x, double y, double w, double h, Rgb sky_top,
                 Rgb sky_bottom, bool rain, bool snowy, Rng& rng) {
  fill_rect(cr, x - 18, y - 18, w + 36, h + 36, scale(p.wood, 0.9));
  vertical_gradient(cr, x, y, w, h, sky_top, sky_bottom);
  // the house opposite
  fill_rect(cr, x, y + h * 0.35, w, h * 0.65, scale(sky_top, 0.6));
  for (double wx = x + 20; wx < x + w - 40; wx += 70)
    for (double wy = y + h * 0.45; wy < y + h - 40; wy += 90)
      fill_rect(cr, wx, wy, 34, 50, scale(sky_top, 0.42));
  if (rain) {
    rain_streaks(cr, rng, x, y, w, h, 120, 20, 50, 0.15, {0.82, 0.87, 0.95}, 0.25, 0.55);
  }
  if (snowy) snow(cr, rng, x, y, w, h, 70, 0.8);
  fill_rect(cr, x + w / 2 - 7, y, 14, h, scale(p.wood, 0.9));
  fill_rect(cr, x, y + h / 2 - 7, w, 14, scale(p.wood, 0.9));
  fill_rect(cr, x - 30, y + h + 18, w + 60, 22, scale(p.wood, 1.1));
  if (snowy) fill_rect(cr, x - 20, y + h + 10, w + 40, 10, {0.92, 0.93, 0.96});
}

// A narrow curtain hanging beside a window.
void curtain(cairo_t* cr, double x, double top, double w, double h, Rgb c) {
  cairo_move_to(cr, x, top);
  cairo_line_to(cr, x + w, top);
  cairo_curve_to(cr, x + w * 0.7, top + h * 0.4, x + w * 1.1, top + h * 0.7, x + w * 0.8, top + h);
  cairo_line_to(cr, x, top + h);
  close_fill(cr, c);
}

// The chest of drawers, its top at `top`.
void chest_of_drawers(cairo_t* cr, const Palette& p, double x, double top, double w, double floor) {
  fill_rect(cr, x, top, w, floor - top, scale(p.wood, 1.0));
  double dh = (floor - top - 40) / 3;
  for (int i = 0; i < 3; ++i) {
    fill_rect(cr, x + 16, top + 20 + i * dh, w - 32, dh - 14, scale(p.wood, 1.15));
    fill_rect(cr, x + w / 2 - 30, top + 20 + i * dh + dh / 2 - 14, 60, 12, {0.8, 0.7, 0.35});
  }
}

// The washstand with its basin and chipped jug.
void washstand(cairo_t* cr, const Palette& p, double x, double floor) {
  fill_rect(cr, x, floor - 200, 190, 24, scale(p.wood, 1.1));
  fill_rect(cr, x + 10, floor - 176, 16, 176, scale(p.wood, 0.8));
  fill_rect(cr, x + 164, floor - 176, 16, 176, scale(p.wood, 0.8));
  fill_rect(cr, x + 10, floor - 60, 170, 12, scale(p.wood, 0.8));
  set_colour(cr, {0.92, 0.93, 0.95});
  ellipse(cr, x + 80, floor - 206, 70, 16);
  cairo_fill(cr);
  cairo_move_to(cr, x + 110, floor - 206);
  cairo_curve_to(cr, x + 100, floor - 260, x + 150, floor - 270, x + 128, floor - 300);
  cairo_line_to(cr, x + 170, floor - 300);
  cairo_curve_to(cr, x + 160, floor - 270, x + 180, floor - 240, x + 170, floor - 206);
  close_fill(cr, {0.9, 0.91, 0.94});
  cairo_move_to(cr, x + 150, floor - 300);
  cairo_line_to(cr, x + 162, floor - 300);
  cairo_line_to(cr, x + 156, floor - 288);
  close_fill(cr, {0.6, 0.55, 0.5});  // the chip
}

// A wardrobe whose door stands a little open.
void wardrobe(cairo_t* cr, const Palette& p, double x, double top, double w, double floor) {
  fill_rect(cr, x, top, w, floor - top, scale(p.wood, 0.85));
  fill_rect(cr, x - 10, top - 20, w + 20, 24, scale(p.wood, 0.7));
  fill_rect(cr, x + w / 2 - 4, top + 20, 8, floor - top - 40, scale(p.wood, 0.6));
  cairo_move_to(cr, x + w / 2 + 4, top + 20);
  cairo_line_to(cr, x + w + 30, top + 40);
  cairo_line_to(cr, x + w + 30, floor - 40);
  cairo_line_to(cr, x + w / 2 + 4, floor - 20);
  close_fill(cr, scale(p.wood, 0.95));
}

// A stove with its pipe going up.
void stove(cairo_t* cr, double x, double floor, double glow) {
  fill_rect(cr, x + 60, 0, 40, floor - 300, {0.18, 0.18, 0.2});
  fill_rect(cr, x, floor - 300, 160, 300, {0.16, 0.16, 0.18});
  fill_rect(cr, x + 30, floor - 200, 100, 70, {0.9, 0.45, 0.15}, glow);
  if (glow > 0) radial_glow(cr, x + 80, floor - 160, 260, {1, 0.55, 0.2}, glow * 0.4);
}

// A hanging lamp over a table; `lit` 0 (out) to 1.
void table_lamp_hanging(cairo_t* cr, double x, double y, double lit) {
  cairo_set_line_width(cr, 3);
  set_colour(cr, {0.1, 0.1, 0.1});
  cairo_move_to(cr, x, 0);
  cairo_line_to(cr, x, y - 40);
  cairo_stroke(cr);
  cairo_move_to(cr, x - 70, y);
  cairo_line_to(cr, x - 30, y - 44);
  cairo_line_to(cr, x + 30, y - 44);
  cairo_line_to(cr, x + 70, y);
  close_fill(cr, {0.55, 0.45, 0.25});
  if (lit > 0) radial_glow(cr, x, y + 10, 520, {1.0, 0.85, 0.55}, 0.4 * lit);
  set_colour(cr, lit > 0 ? Rgb{1.0, 0.9, 0.6} : Rgb{0.75, 0.75, 0.7});
  ellipse(cr, x, y + 6, 16, 10);
  cairo_fill(cr);
}

// The bare room at the end of chapter two and the darkness beyond: a vignette that swallows
// the corners.
void corners_dark(cairo_t* cr, double strength) {
  vignette(cr, strength);
  vignette(cr, strength * 0.6);
}

// ---- scenes ----------------------------------------------------------------

using Scene = std::function<void(cairo_t*, const Palette&, Rng&)>;

// His room by day: the walnut bed, the wardrobe, the washstand, the table under the lighthouse
// print and the ships, the chest of drawers with the clock, the blanket box under the window
// in the rain, the ceiling stain shaped like a boot. With props=lumber (the dark room of the
// winter) boxes and the family's things stand in front of the window.
void scene_bedroom(cairo_t* cr, const Palette& p, Rng& rng) {
  ivy_paper(cr, p, 0, W, 0, 760);
  boards(cr, p, 760);
  // the stain in the corner of the ceiling
  cairo_move_to(cr, 180, 40);
  cairo_curve_to(cr, 240, 20, 300, 60, 280, 110);
  cairo_line_to(cr, 330, 130);
  cairo_curve_to(cr, 330, 160, 250, 160, 220, 130);
  cairo_curve_to(cr, 200, 100, 170, 80, 180, 40);
  close_fill(cr, scale(p.wall_dark, 0.8), 0.5);
  Rgb pane_top = p.night ? hsv(225, 0.4, 0.16) : Rgb{0.5, 0.55, 0.62};
  Rgb pane_bottom = p.night ? hsv(230, 0.35, 0.24) : Rgb{0.66, 0.7, 0.76};
  flat_window(cr, p, 1220, 150, 420, 420, pane_top, pane_bottom, !p.night, p.night, rng);
  curtain(cr, 1150, 120, 90, 520, scale(p.accent, 0.55));
  curtain(cr, 1620, 120, 90, 520, scale(p.accent, 0.55));
  fill_rect(cr, 1250, 650, 360, 140, scale(p.wood, 0.75));  // the blanket box
  fill_rect(cr, 1240, 640, 380, 20, scale(p.wood, 0.9));
  wardrobe(cr, p, 50, 230, 250, 790);
  washstand(cr, p, 330, 790);
  fill_rect(cr, 560, 600, 420, 24, scale(p.wood, 1.1));  // the table
  fill_rect(cr, 580, 624, 20, 170, scale(p.wood, 0.8));
  fill_rect(cr, 940, 624, 20, 170, scale(p.wood, 0.8));
  lighthouse_print(cr, 700, 360, 220, 160);
  ships_shelf(cr, 860, 470, 260, 3);
  chest_of_drawers(cr, p, 1700, 560, 200, 790);
  alarm_clock(cr, 1800, 515, 34, p);
  bed(cr, 520, 870, 880, scale(p.accent, 0.8));
  // the sofa in the corner, its loose cover fringed down to the floor
  set_colour(cr, scale(p.accent, 0.45));
  rounded_rect(cr, 1480, 800, 420, 110, 30);
  cairo_fill(cr);
  rounded_rect(cr, 1480, 880, 420, 120, 20);
  set_colour(cr, scale(p.accent, 0.55));
  cairo_fill(cr);
  for (double fx = 1490; fx < 1890; fx += 14) fill_rect(cr, fx, 1000, 6, 34, scale(p.accent, 0.4));
  if (p.props == "lumber") lumber(cr, 1180, 800, p.night ? 0.5 : 1);
  if (p.night) vignette(cr, 0.8);
}

// The dark between scenes: no room and no window, only a little warmth low down, so that it
// stands for nothing a text could contradict.
void scene_dark(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, hsv(230, 0.3, 0.05), hsv(25, 0.3, 0.08));
  radial_glow(cr, W / 2, H * 0.85, 700, {0.5, 0.35, 0.2}, 0.08);
  (void)p;
  (void)rng;
}

// The narrow hall of the flat lit by its lamp: doors on both sides, the far door at the end;
// props=coats adds the coat stand, the umbrella stand and the broom, props=key the key on its
// nail beside the near door and the charwoman's bucket.
void scene_corridor(cairo_t* cr, const Palette& p, Rng& rng) {
  double vx = W / 2, vy = 470;
  vertical_gradient(cr, 0, 0, W, H, p.wall, p.wall_dark);
  fill_rect(cr, vx - 160, vy - 180, 320, 300, scale(p.wall, 0.7));
  door(cr, vx - 60, vy - 130, 120, 250, scale(p.wood, 1.1));
  set_colour(cr, p.floor);
  cairo_move_to(cr, 0, H);
  cairo_line_to(cr, vx - 160, vy + 120);
  cairo_line_to(cr, vx + 160, vy + 120);
  cairo_line_to(cr, W, H);
  cairo_close_path(cr);
  cairo_fill(cr);
  set_colour(cr, scale(p.wall, 0.85));
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, vx - 160, vy - 180);
  cairo_line_to(cr, vx + 160, vy - 180);
  cairo_line_to(cr, W, 0);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (int side : {-1, 1}) {
    for (int k = 0; k < 2; ++k) {
      double t0 = 0.2 + k * 0.4, t1 = t0 + 0.16;
      auto px = [&](double t) { return vx + side * (160 + (W / 2 - 160) * (1 - t)); };
      auto top = [&](double t) { return vy - 180 + (0 - (vy - 180)) * (1 - t) * 0.6 + 30; };
      auto bot = [&](double t) { return vy + 120 + (H - vy - 120) * (1 - t); };
      set_colour(cr, scale(p.wood, 0.9 - k * 0.1));
      cairo_move_to(cr, px(t0), top(t0) + 80);
      cairo_line_to(cr, px(t1), top(t1) + 80);
      cairo_line_to(cr, px(t1), bot(t1));
      cairo_line_to(cr, px(t0), bot(t0));
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  }
  lamp_glow(cr, p, vx, 150, 300);
  if (p.props == "coats") {
    fill_rect(cr, 1500, 330, 16, 640, {0.25, 0.16, 0.08});
    fill_rect(cr, 1440, 960, 136, 20, {0.25, 0.16, 0.08});
    for (int k = 0; k < 3; ++k) {
      set_colour(cr, hsv(rng.range(0, 360), 0.4, 0.35));
      cairo_move_to(cr, 1508, 350 + k * 12);
      cairo_curve_to(cr, 1430 - k * 20, 420, 1420 - k * 10, 640, 1450 + k * 30, 700);
      cairo_line_to(cr, 1560 + k * 10, 700);
      cairo_curve_to(cr, 1590, 640, 1580, 420, 1508, 350 + k * 12);
      cairo_fill(cr);
    }
    fill_rect(cr, 1650, 860, 90, 130, {0.35, 0.35, 0.4});
  }
  if (p.props == "key") {
    // the key on its nail by the near door on the left, and the bucket set down in the hall
    fill_rect(cr, 330, 420, 8, 8, {0.2, 0.2, 0.2});
    cairo_set_line_width(cr, 7);
    set_colour(cr, {0.75, 0.6, 0.3});
    cairo_arc(cr, 334, 450, 16, 0, 2 * M_PI);
    cairo_move_to(cr, 334, 466);
    cairo_line_to(cr, 334, 530);
    cairo_line_to(cr, 350, 530);
    cairo_stroke(cr);
    cairo_move_to(cr, 1180, 1000);
    cairo_line_to(cr, 1320, 1000);
    cairo_line_to(cr, 1300, 860);
    cairo_line_to(cr, 1200, 860);
    close_fill(cr, {0.5, 0.52, 0.55});
    cairo_set_line_width(cr, 5);
    set_colour(cr, {0.3, 0.3, 0.32});
    cairo_arc(cr, 1250, 860, 56, M_PI, 2 * M_PI);
    cairo_stroke(cr);
  }
  vignette(cr, 0.5);
}

// The parlour by grey morning light: the table with the breakfast things, the sideboard, the
// rug that stops short of the boards, the window over the street, his door with the chair
// beside it and the landing door.
void scene_familyroom(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 740);
  flat_window(cr, p, 760, 140, 400, 380, {0.5, 0.55, 0.62}, {0.7, 0.72, 0.76}, false, false, rng);
  curtain(cr, 690, 110, 90, 480, scale(p.accent, 0.6));
  curtain(cr, 1140, 110, 90, 480, scale(p.accent, 0.6));
  // the sideboard
  fill_rect(cr, 80, 520, 460, 250, scale(p.wood, 0.9));
  fill_rect(cr, 60, 500, 500, 24, scale(p.wood, 1.1));
  for (int k = 0; k < 3; ++k) fill_rect(cr, 100 + k * 150, 560, 120, 180, scale(p.wood, 1.05));
  // his door, and the chair by it
  door(cr, 1420, 230, 260, 510, scale(p.wood, 1.1));
  chair(cr, 1720, 780, 1.2, scale(p.wood, 0.8));
  // the rug, short of the boards
  set_colour(cr, hsv(10, 0.5, 0.4), 0.85);
  cairo_rectangle(cr, 300, 860, 1100, 220);
  cairo_fill(cr);
  table(cr, 960, 820, 820, lighten(p.accent, 0.6), false, rng);
  set_colour(cr, {0.45, 0.25, 0.15});
  ellipse(cr, 840, 770, 60, 56);  // the brown teapot in its cosy
  cairo_fill(cr);
  set_colour(cr, hsv(15, 0.5, 0.6));
  ellipse(cr, 840, 760, 64, 48);
  cairo_fill(cr);
  for (int k = 0; k < 3; ++k) {
    set_colour(cr, {0.96, 0.96, 0.93});
    ellipse(cr, 960 + k * 120, 790, 44, 10);
    cairo_fill(cr);
    fill_rect(cr, 940 + k * 120, 758, 40, 30, {0.95, 0.95, 0.92});
  }
  set_colour(cr, {0.8, 0.6, 0.32});
  ellipse(cr, 1280, 780, 70, 30);  // the cut loaf
  cairo_fill(cr);
  vignette(cr, 0.45);
}

// The breakfast table close to: the brown teapot in its knitted cosy, the cut loaf, the cups
// on their saucers (his own with a saucer over it), and a plate broken on the boards.
void scene_breakfast(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 520);
  flat_window(cr, p, 1260, 70, 420, 300, {0.5, 0.55, 0.62}, {0.68, 0.7, 0.75}, true, false, rng);
  vertical_gradient(cr, 0, 560, W, 340, lighten(p.accent, 0.6), lighten(p.accent, 0.4));
  fill_rect(cr, 0, 900, W, 180, p.floor_dark);
  cairo_set_line_width(cr, 3);
  set_colour(cr, p.floor, 0.6);
  for (double x = 0; x < W; x += 140) {
    cairo_move_to(cr, x, 900);
    cairo_line_to(cr, x + 60, H);
  }
  cairo_stroke(cr);
  // the teapot in its cosy
  set_colour(cr, hsv(15, 0.55, 0.6));
  cairo_move_to(cr, 300, 760);
  cairo_curve_to(cr, 290, 520, 560, 520, 550, 760);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, 6);
  set_colour(cr, hsv(15, 0.5, 0.45));
  for (double y = 600; y < 760; y += 30) {
    cairo_move_to(cr, 310, y);
    cairo_line_to(cr, 540, y);
  }
  cairo_stroke(cr);
  set_colour(cr, hsv(15, 0.5, 0.5));
  cairo_arc(cr, 425, 545, 24, 0, 2 * M_PI);
  cairo_fill(cr);
  set_colour(cr, {0.4, 0.22, 0.12});
  cairo_move_to(cr, 555, 700);
  cairo_line_to(cr, 640, 640);
  cairo_line_to(cr, 650, 660);
  cairo_line_to(cr, 560, 730);
  close_fill(cr, {0.4, 0.22, 0.12});
  for (int k = 0; k < 3; ++k) {
    double cx = 820 + k * 280, cy = 760 + (k % 2) * 40;
    set_colour(cr, {0.97, 0.97, 0.95});
    ellipse(cr, cx, cy + 40, 110, 28);
    cairo_fill(cr);
    fill_rect(cr, cx - 55, cy - 60, 110, 100, {0.95, 0.95, 0.93});
    cairo_set_line_width(cr, 10);
    set_colour(cr, {0.95, 0.95, 0.93});
    cairo_arc(cr, cx + 70, cy - 10, 26, -M_PI / 2, M_PI / 2);
    cairo_stroke(cr);
    if (k == 1) {  // his cup, a saucer over it to keep it warm
      set_colour(cr, {0.9, 0.9, 0.88});
      ellipse(cr, cx, cy - 64, 80, 18);
      cairo_fill(cr);
    } else {
      set_colour(cr, {0.35, 0.2, 0.1});
      ellipse(cr, cx, cy - 60, 55, 14);
      cairo_fill(cr);
    }
  }
  set_colour(cr, {0.8, 0.58, 0.3});
  ellipse(cr, 1680, 780, 150, 60);
  cairo_fill(cr);
  set_colour(cr, {0.95, 0.9, 0.75});
  ellipse(cr, 1560, 780, 30, 56);
  cairo_fill(cr);
  // the plate, in pieces on the floor
  for (int k = 0; k < 4; ++k) {
    double px = 1300 + k * 70, py = 990 + (k % 2) * 30;
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, px + 60, py - 10);
    cairo_line_to(cr, px + 40, py + 30);
    close_fill(cr, {0.95, 0.95, 0.92});
  }
  vignette(cr, 0.35);
}

// The living room (the parlour) with no window in view, so that it serves the evenings by the
// lamp and the morning of the sun alike: the table under the hanging lamp, the stove with the
// portrait of Mother's parents over it, the sideboard with the glass bowl, the glass cabinet,
// the tall clock, the father's armchair and the dark door of his room.
void scene_livingroom(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 720);
  stove(cr, 200, 760, 0.6);
  picture(cr, 160, 150, 240, 180, 30);
  fill_rect(cr, 460, 460, 420, 280, scale(p.wood, 0.9));  // the sideboard
  fill_rect(cr, 440, 440, 460, 24, scale(p.wood, 1.1));
  set_colour(cr, {0.8, 0.9, 0.92}, 0.6);
  ellipse(cr, 670, 410, 90, 36);
  cairo_fill(cr);
  fill_rect(cr, 940, 200, 260, 540, scale(p.wood, 0.8));  // the glass cabinet
  for (int k = 0; k < 3; ++k) fill_rect(cr, 960, 220 + k * 170, 220, 150, {0.7, 0.8, 0.85}, 0.5);
  fill_rect(cr, 1260, 160, 120, 580, scale(p.wood, 0.7));  // the tall clock
  set_colour(cr, {0.95, 0.93, 0.85});
  cairo_arc(cr, 1320, 240, 44, 0, 2 * M_PI);
  cairo_fill(cr);
  door(cr, 1480, 240, 260, 500, scale(p.wood, 0.5));  // his door, darker than the wall
  set_colour(cr, hsv(5, 0.45, 0.38), 0.85);
  ellipse(cr, 960, 960, 640, 90);
  cairo_fill(cr);
  set_colour(cr, scale(p.accent, 0.5));  // the armchair
  rounded_rect(cr, 1500, 760, 300, 280, 50);
  cairo_fill(cr);
  table(cr, 860, 800, 760, lighten(p.accent, 0.6), false, rng);
  table_lamp_hanging(cr, 860, 380, 0.6);
  vignette(cr, 0.45);
}

// The kitchen: the range with the kettle, the dresser with its plates and the jar, the sink
// under the tap, the table and a chair on the tiles. At night (night=1) the lamp stands on the
// table among the day's coins, the collars and the ledger, and snow lies on the sill.
void scene_kitchen(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, 800, p.wall, p.wall_dark);
  Rgb pane_top = p.night ? hsv(225, 0.4, 0.12) : Rgb{0.5, 0.55, 0.62};
  Rgb pane_bottom = p.night ? hsv(230, 0.35, 0.2) : Rgb{0.68, 0.7, 0.75};
  flat_window(cr, p, 780, 120, 360, 280, pane_top, pane_bottom, !p.night, p.night, rng);
  // tiles on the floor
  fill_rect(cr, 0, 800, W, 280, p.floor_dark);
  cairo_set_line_width(cr, 2);
  set_colour(cr, p.floor, 0.5);
  for (double y = 820; y < H; y += 50) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, W, y);
  }
  for (double x = -200; x < W; x += 90) {
    cairo_move_to(cr, x + 100, 800);
    cairo_line_to(cr, x, H);
  }
  cairo_stroke(cr);
  // the dresser with plates and the jar
  fill_rect(cr, 60, 200, 420, 600, scale(p.wood, 0.9));
  for (int shelf = 0; shelf < 3; ++shelf) {
    fill_rect(cr, 80, 260 + shelf * 120, 380, 12, scale(p.wood, 0.7));
    for (int k = 0; k < 4; ++k) {
      set_colour(cr, {0.92, 0.92, 0.88});
      cairo_arc(cr, 130 + k * 95, 220 + shelf * 120, 36, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  fill_rect(cr, 60, 560, 420, 24, scale(p.wood, 1.1));
  set_colour(cr, {0.75, 0.7, 0.55}, 0.9);
  rounded_rect(cr, 330, 480, 80, 80, 16);  // the jar
  cairo_fill(cr);
  // the range and the kettle
  fill_rect(cr, 1400, 500, 420, 300, {0.18, 0.18, 0.2});
  fill_rect(cr, 1380, 480, 460, 24, {0.25, 0.25, 0.27});
  fill_rect(cr, 1560, 0, 50, 480, {0.2, 0.2, 0.22});
  fill_rect(cr, 1450, 620, 120, 80, {0.9, 0.45, 0.15}, p.night ? 0.8 : 0.5);
  set_colour(cr, {0.3, 0.3, 0.32});
  ellipse(cr, 1700, 450, 70, 40);
  cairo_fill(cr);
  // the sink and the tap
  fill_rect(cr, 560, 560, 300, 90, {0.8, 0.8, 0.78});
  fill_rect(cr, 700, 470, 16, 90, {0.6, 0.6, 0.62});
  fill_rect(cr, 700, 470, 60, 14, {0.6, 0.6, 0.62});
  // the table and a chair
  table(cr, 1000, 820, 560, p.night ? Rgb{0.85, 0.82, 0.75} : scale(p.wood, 1.2), false, rng);
  chair(cr, 640, 1000, 1.2, scale(p.wood, 0.8));
  if (p.night) {
    lamp_glow(cr, p, 1000, 700, 520);
    for (int t = 0; t < 4; ++t)  // towers of coins
      for (int c = 0; c < 3 + t; ++c) {
        set_colour(cr, t % 2 ? Rgb{0.8, 0.65, 0.3} : Rgb{0.75, 0.75, 0.78});
        ellipse(cr, 820 + t * 50, 790 - c * 8, 20, 6);
        cairo_fill(cr);
      }
    for (int k = 0; k < 3; ++k) fill_rect(cr, 1080 + k * 36, 770, 30, 14, {0.96, 0.96, 0.94});  // collars
    fill_rect(cr, 1200, 760, 120, 30, {0.3, 0.35, 0.45});                                       // the ledger
    vignette(cr, 0.7);
  }
}

// The big table laid for three in the blue before dawn: three cups, three napkins, three
// chairs, the lamp not yet lit, snow on the sill.
void scene_table(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 700);
  flat_window(cr, p, 760, 120, 400, 340, hsv(225, 0.45, 0.22), hsv(215, 0.35, 0.38), false, true, rng);
  table_lamp_hanging(cr, 960, 330, 0);
  for (double x : {420.0, 900.0, 1380.0}) chair(cr, x, 900, 1.5, scale(p.wood, 0.75));
  table(cr, 960, 720, 1100, lighten(p.accent, 0.55), false, rng);
  for (int k = 0; k < 3; ++k) {
    double cx = 560 + k * 400;
    set_colour(cr, {0.95, 0.95, 0.92});
    ellipse(cr, cx, 700, 60, 14);
    cairo_fill(cr);
    fill_rect(cr, cx - 24, 660, 48, 36, {0.95, 0.95, 0.92});
    cairo_move_to(cr, cx + 80, 705);
    cairo_line_to(cr, cx + 130, 705);
    cairo_line_to(cr, cx + 110, 670);
    close_fill(cr, {0.92, 0.92, 0.96});
  }
  set_colour(cr, hsv(225, 0.5, 0.15), 0.35);
  cairo_paint(cr);
}

// His own door from inside the room: thick oak, the key in its brass escutcheon, the chair
// by the washstand, the light of the parlour under the door.
void scene_door(cairo_t* cr, const Palette& p, Rng& rng) {
  ivy_paper(cr, p, 0, W, 0, 900);
  boards(cr, p, 900);
  door(cr, 700, 120, 520, 780, scale(p.wood, 1.15));
  fill_rect(cr, 700, 890, 520, 10, p.light, 0.9);
  radial_glow(cr, 960, 905, 300, p.light, 0.2);
  fill_rect(cr, 1130, 500, 60, 110, {0.82, 0.68, 0.3});  // the escutcheon
  set_colour(cr, {0.1, 0.08, 0.05});
  ellipse(cr, 1160, 540, 8, 14);
  cairo_fill(cr);
  cairo_set_line_width(cr, 9);
  set_colour(cr, {0.72, 0.58, 0.28});
  cairo_move_to(cr, 1160, 552);
  cairo_line_to(cr, 1160, 600);
  cairo_stroke(cr);
  cairo_arc(cr, 1160, 618, 18, 0, 2 * M_PI);
  cairo_stroke(cr);
  washstand(cr, p, 240, 940);
  chair(cr, 470, 960, 1.3, scale(p.wood, 0.85));
  (void)rng;
  vignette(cr, 0.55);
}

void scene_stairwell(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, p.wall, p.wall_dark);
  flat_window(cr, p, 1380, 120, 260, 380, {0.5, 0.55, 0.62}, {0.68, 0.7, 0.75}, true, false, rng);
  // stairs going down to the left
  for (int i = 0; i < 12; ++i) {
    double x = 1500 - i * 120, y = 620 + i * 40;
    fill_rect(cr, x - 120, y, 420, 40, scale(p.floor, 1.0 - i * 0.03));
    fill_rect(cr, x - 120, y + 36, 420, 8, p.floor_dark);
  }
  // banister
  cairo_set_line_width(cr, 16);
  set_colour(cr, scale(p.wood, 0.8));
  cairo_move_to(cr, 1900, 420);
  cairo_line_to(cr, 100, 1020);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 6);
  for (int i = 0; i < 16; ++i) {
    double x = 1850 - i * 112, y = 437 + i * 37.3;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 200);
  }
  cairo_stroke(cr);
  hanging_lamp(cr, p, 700, 260);
  vignette(cr, 0.6);
}

// The firm's sample room and office: shelves of lamps and glass chimneys, crates in straw,
// the principal's high desk by the window with its ledger and the morning post, rain on the
// glass.
void scene_office(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 760);
  flat_window(cr, p, 160, 110, 520, 420, {0.5, 0.55, 0.62}, {0.68, 0.7, 0.75}, true, false, rng);
  for (int shelf = 0; shelf < 3; ++shelf) {
    double y = 260 + shelf * 170;
    fill_rect(cr, 900, y, 900, 16, scale(p.wood, 0.8));
    for (double x = 930; x < 1780; x += 110) {
      set_colour(cr, {0.8, 0.88, 0.92}, 0.8);  // a chimney glass
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x - 10, y - 60, x + 10, y - 80, x + 4, y - 120);
      cairo_line_to(cr, x + 36, y - 120);
      cairo_curve_to(cr, x + 30, y - 80, x + 50, y - 60, x + 40, y);
      cairo_close_path(cr);
      cairo_fill(cr);
      fill_rect(cr, x - 4, y - 16, 48, 16, {0.8, 0.65, 0.3});  // its brass burner
    }
  }
  for (double x : {960.0, 1240.0}) {  // crates with straw
    fill_rect(cr, x, 840, 220, 160, scale(p.wood, 1.1));
    for (int k = 0; k < 12; ++k) {
      set_colour(cr, {0.88, 0.78, 0.45});
      cairo_set_line_width(cr, 3);
      double sx = x + rng.range(10, 210);
      cairo_move_to(cr, sx, 840);
      cairo_line_to(cr, sx + rng.range(-30, 30), 810);
      cairo_stroke(cr);
    }
  }
  fill_rect(cr, 300, 600, 360, 30, scale(p.wood, 1.1));  // the high desk
  fill_rect(cr, 320, 630, 20, 380, scale(p.wood, 0.8));
  fill_rect(cr, 620, 630, 20, 380, scale(p.wood, 0.8));
  fill_rect(cr, 360, 570, 180, 30, {0.3, 0.22, 0.15});
  for (int k = 0; k < 3; ++k) fill_rect(cr, 560, 584 - k * 6, 80, 10, {0.94, 0.93, 0.88});
}

// His window. By day (night=0) it is thrown up in the rain, the curtain standing out into the
// room like a sail over the blanket box. At night the street's lamps lie in a line of yellow
// blots under the black roofs, a sky never quite black, one window lit high under the slates.
void scene_window(cairo_t* cr, const Palette& p, Rng& rng) {
  ivy_paper(cr, p, 0, W, 0, H);
  double x = 420, y = 90, w = 1080, h = 760;
  fill_rect(cr, x - 24, y - 24, w + 48, h + 48, scale(p.wood, 0.9));
  if (p.night) {
    vertical_gradient(cr, x, y, w, h, hsv(235, 0.35, 0.14), hsv(25, 0.25, 0.24));
    // the roofs across the street, one window lit under the slates
    double rx = x;
    while (rx < x + w) {
      double rw = rng.range(160, 300), top = rng.range(y + 260, y + 380);
      cairo_move_to(cr, rx, y + h);
      cairo_line_to(cr, rx, top + 70);
      cairo_line_to(cr, rx + rw / 2, top);
      cairo_line_to(cr, std::min(rx + rw, x + w), top + 70);
      cairo_line_to(cr, std::min(rx + rw, x + w), y + h);
      close_fill(cr, {0.05, 0.05, 0.07});
      rx += rw;
    }
    fill_rect(cr, x + w * 0.62, y + 360, 30, 40, {1, 0.85, 0.5});
    for (int k = 0; k < 7; ++k)
      radial_glow(cr, x + 60 + k * 160, y + h - 60 + (k % 2) * 20, 60, {1, 0.85, 0.45}, 0.8);
  } else {
    vertical_gradient(cr, x, y, w, h, {0.5, 0.55, 0.62}, {0.68, 0.7, 0.76});
    fill_rect(cr, x, y + h * 0.3, w, h * 0.7, {0.38, 0.4, 0.45});
    for (double wx = x + 40; wx < x + w - 60; wx += 130)
      for (double wy = y + h * 0.4; wy < y + h - 60; wy += 140)
        fill_rect(cr, wx, wy, 60, 90, {0.28, 0.3, 0.34});
    rain_streaks(cr, rng, x, y, w, h, 260, 30, 70, 0.15, {0.85, 0.9, 1.0}, 0.3, 0.6);
  }
  // the lower sash: thrown up by day, shut at night
  double sash = p.night ? y + h / 2 : y + 60;
  fill_rect(cr, x, sash - 8, w, 16, scale(p.wood, 0.9));
  fill_rect(cr, x + w / 2 - 8, p.night ? y : y, 16, p.night ? h : sash - y, scale(p.wood, 0.9));
  fill_rect(cr, x - 40, y + h + 24, w + 80, 26, scale(p.wood, 1.1));
  if (p.night) {
    curtain(cr, x - 100, y - 40, 140, h + 80, scale(p.accent, 0.5));
    curtain(cr, x + w - 40, y - 40, 140, h + 80, scale(p.accent, 0.5));
  } else {
    // the curtain blown out into the room
    cairo_move_to(cr, x + w - 60, y - 40);
    cairo_curve_to(cr, x + w + 200, y + 200, x + w + 500, y + 300, x + w + 420, y + h);
    cairo_line_to(cr, x + w + 60, y + h + 60);
    cairo_curve_to(cr, x + w + 120, y + 400, x + w - 40, y + 200, x + w - 60, y - 40);
    close_fill(cr, scale(p.accent, 0.6));
    fill_rect(cr, x + 80, y + h + 60, w - 160, 170, scale(p.wood, 0.75));  // the blanket box
    fill_rect(cr, x + 60, y + h + 50, w - 120, 22, scale(p.wood, 0.9));
  }
  vignette(cr, p.night ? 0.7 : 0.4);
}

// The wall of his room with the lighthouse print he bought on the quay, and beside it the
// shelf of ships in bottles.
void scene_lighthouse(cairo_t* cr, const Palette& p, Rng& rng) {
  ivy_paper(cr, p, 0, W, 0, H);
  radial_glow(cr, 760, 480, 700, {1, 0.96, 0.85}, 0.15);
  lighthouse_print(cr, 760, 470, 780, 560, -0.02);
  cairo_set_line_width(cr, 3);
  set_colour(cr, {0.2, 0.2, 0.2});
  cairo_move_to(cr, 760, 150);
  cairo_line_to(cr, 560, 178);
  cairo_move_to(cr, 760, 150);
  cairo_line_to(cr, 960, 170);
  cairo_stroke(cr);
  ships_shelf(cr, 1300, 420, 480, 3);
  ships_shelf(cr, 1300, 640, 480, 2);
  (void)rng;
  vignette(cr, 0.45);
}

// Lisbel's music at night: the stand by the end of the table where the lamp was moved, its
// light on the page, the violin case open on the cloth, snow past the black window.
void scene_violin(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 800);
  flat_window(cr, p, 1250, 140, 420, 420, hsv(230, 0.4, 0.08), hsv(230, 0.35, 0.14), false, true, rng);
  set_colour(cr, {0, 0, 0}, 0.35);
  cairo_paint(cr);
  table(cr, 420, 820, 560, lighten(p.accent, 0.5), false, rng);
  set_colour(cr, {1, 0.88, 0.6});
  ellipse(cr, 560, 700, 30, 40);  // the lamp at the end of the table
  cairo_fill(cr);
  radial_glow(cr, 640, 620, 560, {1, 0.85, 0.55}, 0.45);
  rounded_rect(cr, 240, 740, 260, 60, 24);  // the case, open
  set_colour(cr, {0.2, 0.12, 0.1});
  cairo_fill(cr);
  cairo_set_line_width(cr, 10);
  set_colour(cr, {0.15, 0.15, 0.15});
  cairo_move_to(cr, 900, 980);
  cairo_line_to(cr, 900, 520);
  cairo_move_to(cr, 820, 990);
  cairo_line_to(cr, 900, 940);
  cairo_line_to(cr, 980, 990);
  cairo_stroke(cr);
  fill_rect(cr, 760, 380, 280, 180, {0.15, 0.15, 0.15});
  fill_rect(cr, 780, 395, 240, 150, {0.96, 0.93, 0.8});
  cairo_set_line_width(cr, 2);
  set_colour(cr, {0.2, 0.2, 0.2});
  for (int l = 0; l < 5; ++l) {
    cairo_move_to(cr, 795, 420 + l * 24);
    cairo_line_to(cr, 1005, 420 + l * 24);
  }
  cairo_stroke(cr);
  vignette(cr, 0.6);
}

// The street below his window on a grey wet morning: the house opposite with the lodger's
// geraniums and the dentist's brass plate, the coal cart under its tarpaulin and the horse,
// umbrellas going by, the swept leaves lying in heaps by the kerb.
void scene_street(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, 720, {0.52, 0.56, 0.62}, {0.66, 0.68, 0.72});
  fill_rect(cr, 0, 0, W, 700, {0.45, 0.43, 0.42});  // the house opposite
  for (double wx = 80; wx < W - 100; wx += 240)
    for (double wy = 60; wy < 560; wy += 220) {
      fill_rect(cr, wx, wy, 110, 150, {0.3, 0.32, 0.36});
      fill_rect(cr, wx - 10, wy + 150, 130, 14, {0.55, 0.53, 0.5});
    }
  for (int k = 0; k < 4; ++k) {  // geraniums on one sill
    set_colour(cr, {0.8, 0.2, 0.2});
    cairo_arc(cr, 820 + k * 26, 200, 12, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  fill_rect(cr, 1140, 620, 70, 40, {0.85, 0.72, 0.35});  // the dentist's plate
  vertical_gradient(cr, 0, 700, W, 380, {0.32, 0.32, 0.34}, {0.22, 0.22, 0.24});
  fill_rect(cr, 0, 700, W, 30, {0.5, 0.5, 0.5});
  for (int k = 0; k < 5; ++k) {  // heaps of leaves by the kerb
    set_colour(cr, hsv(25, 0.6, 0.25));
    ellipse(cr, 160 + k * 400, 745, 90, 22);
    cairo_fill(cr);
  }
  // the cart and the horse
  fill_rect(cr, 600, 760, 520, 140, {0.3, 0.22, 0.15});
  cairo_move_to(cr, 590, 770);
  cairo_curve_to(cr, 700, 660, 1000, 660, 1130, 770);
  close_fill(cr, {0.2, 0.24, 0.2});
  for (double wx : {680.0, 1040.0}) {
    cairo_set_line_width(cr, 10);
    set_colour(cr, {0.15, 0.12, 0.1});
    cairo_arc(cr, wx, 920, 60, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  set_colour(cr, {0.35, 0.25, 0.18});
  ellipse(cr, 1320, 820, 150, 60);
  cairo_fill(cr);
  fill_rect(cr, 1200, 840, 20, 130, {0.35, 0.25, 0.18});
  fill_rect(cr, 1420, 840, 20, 130, {0.35, 0.25, 0.18});
  cairo_move_to(cr, 1430, 800);
  cairo_line_to(cr, 1530, 700);
  cairo_line_to(cr, 1570, 730);
  cairo_line_to(cr, 1470, 840);
  close_fill(cr, {0.35, 0.25, 0.18});
  for (double ux : {260.0, 1700.0}) {  // umbrellas
    set_colour(cr, {0.1, 0.1, 0.12});
    cairo_arc(cr, ux, 900, 90, M_PI, 2 * M_PI);
    cairo_fill(cr);
    fill_rect(cr, ux - 4, 900, 8, 120, {0.1, 0.1, 0.12});
  }
  (void)p;
  rain_overlay(cr, rng, 420, 0.45);
  vignette(cr, 0.4);
}

// The alarm clock on its little brass feet on the chest of drawers: twenty-five to seven.
void scene_clock(cairo_t* cr, const Palette& p, Rng& rng) {
  ivy_paper(cr, p, 0, W, 0, 700);
  boards(cr, p, 700);
  chest_of_drawers(cr, p, 560, 620, 800, 1080);
  alarm_clock(cr, 960, 470, 130, p);
  (void)rng;
  vignette(cr, 0.5);
}

// The tram out of town in the winter sun: snow on the allotments and the sheds, the wire
// throwing a blue spark.
void scene_tram(cairo_t* cr, const Palette& p, Rng& rng) {
  Palette q = p;
  q.sky_top = hsv(205, 0.45, 0.9);
  q.sky_bottom = hsv(200, 0.15, 1.0);
  sky(cr, q, 800);
  radial_glow(cr, 1500, 300, 380, {1, 0.97, 0.85}, 0.8);
  set_colour(cr, {1, 0.98, 0.9});
  cairo_arc(cr, 1500, 300, 70, 0, 2 * M_PI);
  cairo_fill(cr);
  hills(cr, 700, 80, {0.9, 0.92, 0.96}, rng);
  for (double sx : {160.0, 1500.0, 1700.0}) {  // sheds with snow on their roofs
    fill_rect(cr, sx, 690, 160, 110, {0.4, 0.3, 0.22});
    fill_rect(cr, sx - 10, 676, 180, 20, {0.97, 0.97, 1.0});
  }
  fill_rect(cr, 0, 800, W, 280, {0.93, 0.94, 0.98});
  cairo_set_line_width(cr, 3);
  set_colour(cr, {0.15, 0.15, 0.15});
  cairo_move_to(cr, 0, 300);
  cairo_line_to(cr, W, 320);
  cairo_stroke(cr);
  fill_rect(cr, 0, 930, W, 14, {0.35, 0.35, 0.38});
  fill_rect(cr, 0, 980, W, 14, {0.35, 0.35, 0.38});
  set_colour(cr, hsv(5, 0.7, 0.7));
  rounded_rect(cr, 380, 560, 880, 370, 40);
  cairo_fill(cr);
  fill_rect(cr, 380, 820, 880, 30, {0.95, 0.9, 0.7});
  fill_rect(cr, 400, 548, 840, 20, {0.97, 0.97, 1.0});
  for (double x = 430; x < 1200; x += 160) {
    set_colour(cr, {0.8, 0.9, 1.0}, 0.9);
    rounded_rect(cr, x, 610, 120, 150, 14);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 6);
  set_colour(cr, {0.1, 0.1, 0.1});
  cairo_move_to(cr, 820, 560);
  cairo_line_to(cr, 880, 320);
  cairo_stroke(cr);
  radial_glow(cr, 880, 318, 50, {0.5, 0.7, 1.0}, 0.9);
  for (double x : {500.0, 1140.0}) {
    set_colour(cr, {0.15, 0.15, 0.15});
    cairo_arc(cr, x, 935, 40, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// His room at nightfall with the chest and the desk gone: bare boards with two lighter squares
// where they stood, the bed and the wardrobe going dark, rain on the window, the lamp of the
// parlour under the door, the dark coming in from the corners.
void scene_bareroom(cairo_t* cr, const Palette& p, Rng& rng) {
  ivy_paper(cr, p, 0, W, 0, 740);
  boards(cr, p, 740);
  fill_rect(cr, 620, 820, 360, 120, lighten(p.floor, 0.25), 0.6);
  fill_rect(cr, 1060, 790, 420, 110, lighten(p.floor, 0.25), 0.6);
  flat_window(cr, p, 1300, 150, 380, 380, hsv(225, 0.4, 0.2), hsv(230, 0.3, 0.3), true, false, rng);
  wardrobe(cr, p, 60, 230, 250, 770);
  bed(cr, 200, 900, 500, scale(p.accent, 0.7));
  door(cr, 760, 230, 240, 510, scale(p.wood, 1.0));
  fill_rect(cr, 760, 732, 240, 8, {1, 0.85, 0.55}, 0.9);
  set_colour(cr, hsv(230, 0.5, 0.1), 0.45);
  cairo_paint(cr);
  corners_dark(cr, 0.9);
}

// The storeroom at the end of the hall: the mangle with its broken roller, the hip bath, the
// father's boxes of papers from the business, shelves of old things, the chest just dragged in.
void scene_storeroom(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 820);
  set_colour(cr, {0, 0, 0}, 0.25);
  cairo_paint(cr);
  for (int shelf = 0; shelf < 2; ++shelf) {
    double y = 260 + shelf * 220;
    fill_rect(cr, 100, y, 1720, 24, scale(p.wood, 0.8));
    double x = 130;
    while (x < 1780) {
      double bw = rng.range(90, 200), bh = rng.range(80, 180);
      set_colour(cr, hsv(30 + rng.range(-10, 10), 0.45, rng.range(0.45, 0.7)));
      cairo_rectangle(cr, x, y - bh, bw, bh);
      cairo_fill(cr);
      x += bw + rng.range(10, 40);
    }
  }
  lumber(cr, 1000, 1000, 0.8);
  cairo_move_to(cr, 180, 900);  // the hip bath
  cairo_curve_to(cr, 180, 1040, 520, 1040, 560, 820);
  cairo_line_to(cr, 520, 820);
  cairo_line_to(cr, 480, 900);
  close_fill(cr, {0.55, 0.57, 0.6});
  chest_of_drawers(cr, p, 600, 760, 340, 1060);
  hanging_lamp(cr, p, 960, 140);
  vignette(cr, 0.7);
}

// Inside the tram in the winter sun: slatted seats, the straps, the windows full of white
// fields shining, patches of sun on the floor.
void scene_traminside(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, {0.55, 0.4, 0.28}, {0.35, 0.25, 0.18});
  for (int k = 0; k < 4; ++k) {
    double x = 80 + k * 460;
    fill_rect(cr, x - 14, 160, 388, 388, {0.3, 0.2, 0.12});
    vertical_gradient(cr, x, 170, 360, 200, hsv(205, 0.45, 0.92), hsv(200, 0.15, 1.0));
    fill_rect(cr, x, 370, 360, 170, {0.96, 0.97, 1.0});
    for (int t = 0; t < 2; ++t)
      fill_rect(cr, x + 60 + t * 180 + rng.range(-20, 20), 330, 10, 50, {0.3, 0.25, 0.2});
    set_colour(cr, {1, 0.97, 0.85}, 0.25);  // sun on the floor
    cairo_move_to(cr, x, 1080);
    cairo_line_to(cr, x + 360, 1080);
    cairo_line_to(cr, x + 520, 800);
    cairo_line_to(cr, x + 160, 800);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  radial_glow(cr, 1500, 200, 300, {1, 0.98, 0.9}, 0.6);
  fill_rect(cr, 0, 110, W, 12, {0.7, 0.6, 0.3});  // the rail for the straps
  for (double x = 200; x < W; x += 300) {
    cairo_set_line_width(cr, 6);
    set_colour(cr, {0.25, 0.2, 0.15});
    cairo_move_to(cr, x, 116);
    cairo_line_to(cr, x, 200);
    cairo_stroke(cr);
    cairo_arc(cr, x, 220, 20, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  for (int side : {0, 1}) {  // the slatted seats
    double sx = side ? 1120 : 100;
    for (int s = 0; s < 6; ++s) fill_rect(cr, sx, 640 + s * 34, 700, 22, {0.65, 0.48, 0.28});
    fill_rect(cr, sx + 20, 840, 20, 240, {0.3, 0.2, 0.12});
    fill_rect(cr, sx + 660, 840, 20, 240, {0.3, 0.2, 0.12});
  }
  (void)p;
}

// The roofs and chimneys at night under low cloud, the wind tearing the smoke sideways, the
// tower of St. Aldric's with its lit clock, the roofs wet after the rain.
void scene_rooftops(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, hsv(230, 0.35, 0.14), hsv(240, 0.3, 0.26));
  for (int i = 0; i < 9; ++i) {  // low cloud
    set_colour(cr, {0.3, 0.32, 0.4}, 0.35);
    ellipse(cr, rng.range(0, W), rng.range(60, 340), rng.range(200, 380), rng.range(40, 80));
    cairo_fill(cr);
  }
  fill_rect(cr, 1380, 180, 140, 600, {0.12, 0.1, 0.12});  // the church tower
  cairo_move_to(cr, 1370, 180);
  cairo_line_to(cr, 1450, 60);
  cairo_line_to(cr, 1530, 180);
  close_fill(cr, {0.12, 0.1, 0.12});
  set_colour(cr, {1, 0.9, 0.6});
  cairo_arc(cr, 1450, 260, 40, 0, 2 * M_PI);
  cairo_fill(cr);
  double x = -50;
  while (x < W) {
    double rw = rng.range(220, 380), top = rng.range(520, 760);
    set_colour(cr, hsv(10, 0.35, rng.range(0.14, 0.24)));
    cairo_move_to(cr, x, H);
    cairo_line_to(cr, x, top + 80);
    cairo_line_to(cr, x + rw / 2, top);
    cairo_line_to(cr, x + rw, top + 80);
    cairo_line_to(cr, x + rw, H);
    cairo_close_path(cr);
    cairo_fill(cr);
    fill_rect(cr, x + rw * 0.7, top - 30, 34, 90, {0.2, 0.12, 0.1});
    for (int k = 0; k < 4; ++k) {  // smoke blown sideways
      set_colour(cr, {0.6, 0.6, 0.66}, 0.2 - k * 0.04);
      ellipse(cr, x + rw * 0.7 + 40 + k * 60, top - 50 - k * 8, 40 + k * 10, 16);
      cairo_fill(cr);
    }
    x += rw - 20;
  }
  (void)p;
}

// The long iron bridge of the railway over the river above the town in the early morning:
// the girders on their old piers, the brown water, barges at the wharves, mist in rags.
void scene_bridge(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, 600, {0.72, 0.74, 0.78}, {0.9, 0.86, 0.78});
  buildings(cr, 600, 200, {0.55, 0.55, 0.58}, rng, false);
  vertical_gradient(cr, 0, 600, W, 480, {0.45, 0.36, 0.24}, {0.3, 0.23, 0.15});
  for (int i = 0; i < 5; ++i) {  // the piers
    double px = 120 + i * 420;
    fill_rect(cr, px, 480, 80, 200, {0.45, 0.42, 0.38});
  }
  fill_rect(cr, 0, 440, W, 40, {0.22, 0.22, 0.25});  // the deck
  cairo_set_line_width(cr, 8);
  set_colour(cr, {0.22, 0.22, 0.25});
  cairo_move_to(cr, 0, 330);
  cairo_line_to(cr, W, 330);
  for (double x = 0; x < W; x += 140) {  // the lattice of the girders
    cairo_move_to(cr, x, 440);
    cairo_line_to(cr, x + 70, 330);
    cairo_line_to(cr, x + 140, 440);
  }
  cairo_stroke(cr);
  for (int k = 0; k < 3; ++k) {  // barges at the wharf
    fill_rect(cr, 200 + k * 520, 820 + k * 30, 360, 60, {0.2, 0.15, 0.1});
    fill_rect(cr, 260 + k * 520, 790 + k * 30, 120, 30, {0.35, 0.28, 0.2});
  }
  for (int i = 0; i < 6; ++i) {  // mist lifting in rags
    set_colour(cr, {0.92, 0.92, 0.94}, 0.35);
    ellipse(cr, rng.range(0, W), rng.range(580, 760), rng.range(250, 450), rng.range(20, 45));
    cairo_fill(cr);
  }
  (void)p;
}

// The fields at the end of the line, white and shining under a winter sun.
void scene_fields(cairo_t* cr, const Palette& p, Rng& rng) {
  Palette q = p;
  q.sky_top = hsv(208, 0.55, 0.88);
  q.sky_bottom = hsv(200, 0.15, 1.0);
  sky(cr, q, 700);
  radial_glow(cr, 1450, 260, 420, {1, 0.98, 0.88}, 0.8);
  set_colour(cr, {1, 0.99, 0.92});
  cairo_arc(cr, 1450, 260, 70, 0, 2 * M_PI);
  cairo_fill(cr);
  hills(cr, 620, 120, {0.88, 0.9, 0.95}, rng);
  hills(cr, 760, 80, {0.94, 0.95, 0.98}, rng);
  hills(cr, 900, 50, {0.99, 0.99, 1.0}, rng);
  cairo_set_line_width(cr, 6);
  for (int h = 0; h < 3; ++h) {  // hedgerows drawn across the snow
    set_colour(cr, {0.35, 0.32, 0.3}, 0.6);
    double y = 700 + h * 110;
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, W * 0.3, y - 30, W * 0.6, y + 30, W, y - 10);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 6; ++i) {  // bare trees
    double x = rng.range(100, 1800), y = rng.range(600, 720);
    cairo_set_line_width(cr, 8);
    set_colour(cr, {0.3, 0.25, 0.22});
    cairo_move_to(cr, x, y + 60);
    cairo_line_to(cr, x, y - 40);
    cairo_move_to(cr, x, y - 10);
    cairo_line_to(cr, x - 30, y - 50);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 30, y - 40);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 120; ++i) {  // the glitter of the snow
    set_colour(cr, {1, 1, 1}, rng.range(0.4, 0.9));
    cairo_arc(cr, rng.range(0, W), rng.range(760, H), rng.range(1, 3), 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// The market square of a small town before it is light: trestles and carts, cabbages and
// crates of hens, the corn exchange, the inn with its sign, a dawn sky.
void scene_square(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, 640, hsv(230, 0.35, 0.35), hsv(25, 0.45, 0.8));
  buildings(cr, 660, 480, scale(p.wall, 0.6), rng, true);
  fill_rect(cr, 760, 260, 420, 400, {0.55, 0.52, 0.48});  // the corn exchange
  cairo_move_to(cr, 740, 260);
  cairo_line_to(cr, 970, 160);
  cairo_line_to(cr, 1200, 260);
  close_fill(cr, {0.5, 0.47, 0.43});
  for (int k = 0; k < 5; ++k) fill_rect(cr, 790 + k * 80, 300, 30, 360, {0.7, 0.68, 0.62});
  fill_rect(cr, 1500, 360, 120, 80, {0.4, 0.25, 0.15});  // the inn's sign
  fill_rect(cr, 1556, 320, 8, 40, {0.2, 0.2, 0.2});
  fill_rect(cr, 0, 660, W, 420, scale(p.floor, 1.0));
  for (int k = 0; k < 5; ++k) {  // stalls
    double sx = 80 + k * 380, sy = 760 + (k % 2) * 80;
    cairo_move_to(cr, sx - 20, sy);
    cairo_line_to(cr, sx + 60, sy - 90);
    cairo_line_to(cr, sx + 260, sy - 90);
    cairo_line_to(cr, sx + 340, sy);
    close_fill(cr, k % 2 ? Rgb{0.7, 0.25, 0.2} : Rgb{0.85, 0.82, 0.7});
    fill_rect(cr, sx, sy, 320, 20, {0.45, 0.3, 0.18});
    fill_rect(cr, sx + 10, sy + 20, 12, 110, {0.35, 0.22, 0.12});
    fill_rect(cr, sx + 298, sy + 20, 12, 110, {0.35, 0.22, 0.12});
    for (int c = 0; c < 5; ++c) {  // cabbages
      set_colour(cr, hsv(100, 0.45, 0.55));
      cairo_arc(cr, sx + 40 + c * 60, sy - 12, 22, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  for (int k = 0; k < 3; ++k) {  // crates of hens
    double cx = 300 + k * 600;
    fill_rect(cr, cx, 980, 140, 80, {0.6, 0.45, 0.28});
    cairo_set_line_width(cr, 4);
    set_colour(cr, {0.35, 0.25, 0.15});
    for (double bx = cx + 20; bx < cx + 140; bx += 24) {
      cairo_move_to(cr, bx, 980);
      cairo_line_to(cr, bx, 1060);
    }
    cairo_stroke(cr);
  }
}

void scene_menu(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, hsv(230, 0.5, 0.12), hsv(250, 0.45, 0.05));
  window_frame(cr, palette(230, true), 1260, 160, 440, 560, true, rng, true);
  radial_glow(cr, 1480, 440, 520, {0.5, 0.6, 0.9}, 0.12);
  rain_overlay(cr, rng, 120, 0.18);
  draw_text(cr, "Velduram", 120, 250, 150, {0.92, 0.88, 0.78}, Align::left, Face::serif);
  draw_text(cr, "a visual novel in three chapters", 128, 320, 38, {0.7, 0.68, 0.62}, Align::left,
            Face::serif_italic);
  (void)p;
  vignette(cr, 0.6);
}

void scene_stage(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, 760, hsv(250, 0.35, 0.22), hsv(260, 0.4, 0.12));
  // painted backdrop: hills and a moon
  hills(cr, 640, 120, hsv(255, 0.3, 0.25), rng);
  set_colour(cr, {0.95, 0.92, 0.8}, 0.9);
  cairo_arc(cr, 1400, 220, 70, 0, 2 * M_PI);
  cairo_fill(cr);
  // wooden stage floor
  vertical_gradient(cr, 0, 760, W, 320, hsv(30, 0.6, 0.55), hsv(25, 0.65, 0.3));
  cairo_set_line_width(cr, 3);
  set_colour(cr, hsv(25, 0.7, 0.25), 0.7);
  for (int i = -16; i <= 16; ++i) {
    cairo_move_to(cr, W / 2 + i * 70, 760);
    cairo_line_to(cr, W / 2 + i * 200, H);
  }
  cairo_stroke(cr);
  fill_rect(cr, 0, 750, W, 16, hsv(30, 0.6, 0.25));
  // footlights
  for (double x = 80; x < W; x += 160) {
    radial_glow(cr, x, 1060, 110, {1, 0.9, 0.6}, 0.55);
  }
  radial_glow(cr, W / 2, 820, 700, {1, 0.95, 0.8}, 0.18);
  (void)p;
}

void scene_workshop(cairo_t* cr, const Palette& p, Rng&) {
  room(cr, p, 760);
  // pegboard with tools
  fill_rect(cr, 240, 120, 900, 480, {0.72, 0.6, 0.42});
  set_colour(cr, {0.4, 0.32, 0.2});
  for (double y = 150; y < 590; y += 40)
    for (double x = 270; x < 1120; x += 40) {
      cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  for (int i = 0; i < 6; ++i) {
    double x = 320 + i * 140;
    fill_rect(cr, x, 200, 18, 180, {0.3, 0.3, 0.32});
    fill_rect(cr, x - 20, 200 + (i % 2) * 140, 58, 40, hsv(i * 50, 0.6, 0.7));
  }
  // gears
  for (int g = 0; g < 2; ++g) {
    double cx = 1440 + g * 180, cy = 300 + g * 120, r = 110 - g * 30;
    set_colour(cr, {0.55, 0.58, 0.62});
    for (int t = 0; t < 12; ++t) {
      double a = t * M_PI / 6;
      cairo_save(cr);
      cairo_translate(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
      cairo_rotate(cr, a);
      cairo_rectangle(cr, -16, -16, 32, 32);
      cairo_restore(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    set_colour(cr, p.wall_dark);
    cairo_arc(cr, cx, cy, r * 0.35, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // workbench
  fill_rect(cr, 100, 700, 1720, 50, scale(p.wood, 1.2));
  fill_rect(cr, 140, 750, 40, 330, scale(p.wood, 0.8));
  fill_rect(cr, 1740, 750, 40, 330, scale(p.wood, 0.8));
  // blueprint
  fill_rect(cr, 700, 640, 420, 60, hsv(210, 0.7, 0.6));
  hanging_lamp(cr, p, 1500, 120);
}

// A door standing open between the dark and the lamplight: on this side the boxes and the
// mangle and the birdcage in the gloom; beyond it a lit room and the coats on their pegs by
// the door; the light lying across the floor in a long wedge. It serves the hall by his door
// as well as his own dark room looking out.
void scene_doorway(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, scale(p.wall_dark, 0.35), scale(p.wall_dark, 0.2));
  fill_rect(cr, 0, 780, W, 300, scale(p.floor_dark, 0.4));
  double dx = 1100, dw = 340, top = 160, floor = 800;
  vertical_gradient(cr, dx, top, dw, floor - top, {1.0, 0.86, 0.6}, {0.85, 0.62, 0.35});
  fill_rect(cr, dx + 40, top + 120, 280, 160, {0.55, 0.38, 0.22});  // the table beyond, the lamp over it
  radial_glow(cr, dx + dw / 2, top + 80, 200, {1, 0.95, 0.75}, 0.7);
  for (int k = 0; k < 3; ++k) {  // coats on their pegs by the door
    set_colour(cr, hsv(rng.range(0, 360), 0.3, 0.3));
    double cx = dx + dw + 60 + k * 70;
    cairo_move_to(cr, cx, 300);
    cairo_curve_to(cr, cx - 50, 360, cx - 40, 560, cx - 20, 620);
    cairo_line_to(cr, cx + 40, 620);
    cairo_curve_to(cr, cx + 50, 560, cx + 50, 360, cx, 300);
    cairo_fill(cr);
  }
  fill_rect(cr, dx - 30, top - 30, 30, floor - top + 30, scale(p.wood, 0.4));
  fill_rect(cr, dx + dw, top - 30, 30, floor - top + 30, scale(p.wood, 0.4));
  fill_rect(cr, dx - 30, top - 30, dw + 60, 30, scale(p.wood, 0.4));
  // the wedge of light across the floor
  cairo_move_to(cr, dx, floor);
  cairo_line_to(cr, dx + dw, floor);
  cairo_line_to(cr, dx + dw + 200, H);
  cairo_line_to(cr, dx - 250, H);
  close_fill(cr, {1, 0.85, 0.55}, 0.35);
  lumber(cr, 40, 900, 0.35);
  vignette(cr, 0.6);
}

const std::map<std::string, Scene>& scenes() {
  static const std::map<std::string, Scene> table = {
      {"bedroom", scene_bedroom},
      {"familyroom", scene_familyroom},
      {"breakfast", scene_breakfast},
      {"dark", scene_dark},
      {"corridor", scene_corridor},
      {"livingroom", scene_livingroom},
      {"kitchen", scene_kitchen},
      {"table", scene_table},
      {"door", scene_door},
      {"stairwell", scene_stairwell},
      {"office", scene_office},
      {"window", scene_window},
      {"lighthouse", scene_lighthouse},
      {"violin", scene_violin},
      {"street", scene_street},
      {"clock", scene_clock},
      {"tram", scene_tram},
      {"bareroom", scene_bareroom},
      {"storeroom", scene_storeroom},
      {"traminside", scene_traminside},
      {"rooftops", scene_rooftops},
      {"bridge", scene_bridge},
      {"fields", scene_fields},
      {"square", scene_square},
      {"menu", scene_menu},
      {"stage", scene_stage},
      {"workshop", scene_workshop},
      {"doorway", scene_doorway},
  };
  return table;
}

}  // namespace

void paint_background(cairo_t* cr, const SpriteSpec& s, int) {
  cairo_save(cr);
  cairo_scale(cr, s.width / W, s.height / H);
  Palette p = palette(s.look.num("hue", 30), s.look.num("night", 0) != 0);
  p.props = s.look.get("props");
  Rng rng(s.name);
  auto it = scenes().find(s.look.get("scene"));
  if (it != scenes().end()) {
    it->second(cr, p, rng);
  } else {
    vertical_gradient(cr, 0, 0, W, H, p.wall, p.wall_dark);
  }
  cairo_restore(cr);
}

void paint_card(cairo_t* cr, const SpriteSpec& s, int) {
  if (s.look.num("clear", 0) != 0) return;  // fully transparent
  cairo_save(cr);
  cairo_scale(cr, s.width / W, s.height / H);
  double hue = s.look.num("hue", 220);
  vertical_gradient(cr, 0, 0, W, H, hsv(hue, 0.45, 0.16), hsv(hue + 20, 0.5, 0.06));
  radial_glow(cr, W / 2, H / 2, 700, hsv(hue, 0.4, 0.5), 0.35);
  draw_text(cr, s.look.get("numeral"), W / 2, H / 2 + 260, 620, hsv(hue, 0.3, 0.9), Align::centre,
            Face::serif, 0.08);
  Rgb ink{0.93, 0.89, 0.8};
  draw_text(cr, "V E L D U R A M", W / 2, H / 2 - 120, 40, scale(ink, 0.8), Align::centre, Face::serif);
  draw_text(cr, s.look.get("title"), W / 2, H / 2 + 40, 140, ink, Align::centre, Face::serif);
  cairo_set_line_width(cr, 3);
  set_colour(cr, ink, 0.6);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, W / 2 + side * 120, H / 2 + 110);
    cairo_line_to(cr, W / 2 + side * 420, H / 2 + 110);
  }
  cairo_stroke(cr);
  cairo_arc(cr, W / 2, H / 2 + 110, 10, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

void paint_logo(cairo_t* cr, const SpriteSpec& s, int) {
  double w = s.width, h = s.height;
  std::string title = s.look.get("title", s.name);
  std::string subtitle = s.look.get("subtitle");
  bool glow = s.look.num("glow", 0) != 0;
  double hue = s.look.num("hue", 200);
  if (!glow) {
    // opaque splash picture
    vertical_gradient(cr, 0, 0, w, h, hsv(hue, 0.5, 0.2), hsv(hue + 30, 0.55, 0.06));
    radial_glow(cr, w / 2, h * 0.45, w * 0.45, hsv(hue, 0.4, 0.6), 0.35);
  } else {
    // an elliptical halo that fades out before the sprite's edges
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / h, 1);
    radial_glow(cr, 0, 0, h * 0.48, {0.6, 0.85, 1.0}, 0.45);
    cairo_restore(cr);
  }
  double size = h * (glow ? 0.42 : 0.16);
  Face face = glow ? Face::sans_bold : Face::serif;
  // a soft halo behind the letters
  for (int k = 4; k >= 1; --k)
    draw_text(cr, title, w / 2, h * 0.52 + size * 0.3, size, {0.7, 0.9, 1.0}, Align::centre, face, 0.05 * k);
  draw_text(cr, title, w / 2, h * 0.52 + size * 0.3, size, {1, 1, 1}, Align::centre, face);
  if (!subtitle.empty())
    draw_text(cr, subtitle, w / 2, h * 0.52 + size * 0.3 + size * 0.5, size * 0.25, {0.85, 0.9, 0.95},
              Align::centre, glow ? Face::sans : Face::serif_italic);
}

}  // namespace assetgen
