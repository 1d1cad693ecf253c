// Backgrounds: painted rooms and places, each recognisable by its number in the corner.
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

void room(cairo_t* cr, const Palette& p, double horizon) {
  vertical_gradient(cr, 0, 0, W, horizon, lighten(p.wall, 0.08), p.wall_dark);
  // wallpaper stripes
  for (double x = 0; x < W; x += 80) fill_rect(cr, x, 0, 24, horizon, scale(p.wall, 1.08), 0.35);
  vertical_gradient(cr, 0, horizon, W, H - horizon, p.floor, p.floor_dark);
  // floor boards converging to the centre
  cairo_set_line_width(cr, 3);
  set_colour(cr, p.floor_dark, 0.6);
  for (int i = -12; i <= 12; ++i) {
    cairo_move_to(cr, W / 2 + i * 60, horizon);
    cairo_line_to(cr, W / 2 + i * 260, H);
  }
  cairo_stroke(cr);
  fill_rect(cr, 0, horizon - 24, W, 24, scale(p.wood, 0.8));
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
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 140; ++i) {
      double rx = x + rng.range(0, w), ry = y + rng.range(0, h), len = rng.range(20, 50);
      set_colour(cr, {0.8, 0.87, 1.0}, rng.range(0.25, 0.6));
      cairo_move_to(cr, rx, ry);
      cairo_line_to(cr, rx - len * 0.2, std::min(ry + len, y + h));
      cairo_stroke(cr);
    }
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
  cairo_set_line_width(cr, r * 0.07);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.1, cy - r * 0.5);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.6, cy + r * 0.05);
  cairo_stroke(cr);
}

void label(cairo_t* cr, int index, const std::string& title) {
  std::string number = std::to_string(index);
  draw_text_outlined(cr, number, W - 22, 46, 34, {1, 1, 1}, Align::right, Face::sans_bold, 3);
  draw_text_outlined(cr, title, W - 22, 76, 20, {0.92, 0.92, 0.92}, Align::right, Face::sans, 2);
}

// ---- scenes ----------------------------------------------------------------

using Scene = std::function<void(cairo_t*, const Palette&, Rng&)>;

void scene_bedroom(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 760);
  window_frame(cr, p, 1180, 160, 460, 420, true, rng, p.night);
  picture(cr, 420, 220, 300, 210, 40);
  // wardrobe
  fill_rect(cr, 80, 260, 260, 520, scale(p.wood, 0.85));
  fill_rect(cr, 205, 280, 10, 480, scale(p.wood, 0.6));
  bed(cr, 620, 820, 900, scale(p.accent, 0.8));
  if (p.night) vignette(cr, 0.75);
}

void scene_dark(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 780);
  set_colour(cr, {0, 0, 0}, 0.6);
  cairo_paint(cr);
  // faint window and its light on the floor
  window_frame(cr, p, 1240, 220, 320, 360, false, rng, true);
  set_colour(cr, {0.7, 0.75, 0.95}, 0.12);
  cairo_move_to(cr, 1240, 600);
  cairo_line_to(cr, 1560, 600);
  cairo_line_to(cr, 1380, 1080);
  cairo_line_to(cr, 760, 1080);
  cairo_close_path(cr);
  cairo_fill(cr);
  vignette(cr, 0.85);
}

void scene_corridor(cairo_t* cr, const Palette& p, Rng& rng) {
  double vx = W / 2, vy = 470;
  vertical_gradient(cr, 0, 0, W, H, p.wall, p.wall_dark);
  // far wall
  fill_rect(cr, vx - 160, vy - 180, 320, 300, scale(p.wall, 0.7));
  door(cr, vx - 60, vy - 130, 120, 250, scale(p.wood, 1.1));
  // floor and ceiling planes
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
  // side doors in perspective
  for (int side : {-1, 1}) {
    for (int k = 0; k < 3; ++k) {
      double t0 = 0.15 + k * 0.25, t1 = t0 + 0.12;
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
  for (int k = 0; k < 3; ++k) lamp_glow(cr, p, vx, 90 + k * 110, 260 - k * 60);
  if (p.props == "coats") {
    // a coat stand, an umbrella stand and a broom by the wall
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
    cairo_set_line_width(cr, 8);
    set_colour(cr, {0.1, 0.1, 0.12});
    cairo_move_to(cr, 1680, 860);
    cairo_line_to(cr, 1660, 700);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 10);
    set_colour(cr, {0.55, 0.4, 0.2});
    cairo_move_to(cr, 420, 1000);
    cairo_line_to(cr, 360, 560);
    cairo_stroke(cr);
    set_colour(cr, {0.75, 0.62, 0.3});
    cairo_move_to(cr, 380, 1000);
    cairo_line_to(cr, 470, 1000);
    cairo_line_to(cr, 440, 880);
    cairo_line_to(cr, 400, 880);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  vignette(cr, 0.5);
}

void scene_familyroom(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 740);
  // fireplace with a fire
  fill_rect(cr, 700, 330, 520, 420, {0.55, 0.5, 0.48});
  fill_rect(cr, 660, 310, 600, 40, {0.45, 0.4, 0.38});
  fill_rect(cr, 800, 460, 320, 290, {0.12, 0.08, 0.06});
  radial_glow(cr, 960, 700, 380, {1, 0.55, 0.2}, 0.45);
  for (int k = 0; k < 5; ++k) {
    double fx = 860 + k * 50, fh = rng.range(90, 180);
    set_colour(cr, k % 2 ? Rgb{1, 0.75, 0.2} : Rgb{1, 0.45, 0.1});
    cairo_move_to(cr, fx - 30, 740);
    cairo_curve_to(cr, fx - 30, 740 - fh * 0.6, fx, 740 - fh * 0.7, fx, 740 - fh);
    cairo_curve_to(cr, fx, 740 - fh * 0.7, fx + 30, 740 - fh * 0.6, fx + 30, 740);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // mantel clock and a portrait above
  fill_rect(cr, 925, 240, 70, 70, scale(p.wood, 1.2));
  set_colour(cr, {0.96, 0.94, 0.86});
  cairo_arc(cr, 960, 272, 24, 0, 2 * M_PI);
  cairo_fill(cr);
  picture(cr, 860, 60, 200, 150, 320);
  // two armchairs
  for (double x : {280.0, 1400.0}) {
    set_colour(cr, scale(p.accent, 0.5));
    rounded_rect(cr, x, 600, 300, 300, 50);
    cairo_fill(cr);
    set_colour(cr, scale(p.accent, 0.62));
    rounded_rect(cr, x + 30, 720, 240, 130, 30);
    cairo_fill(cr);
    fill_rect(cr, x + 30, 900, 20, 60, {0.2, 0.12, 0.06});
    fill_rect(cr, x + 250, 900, 20, 60, {0.2, 0.12, 0.06});
  }
  set_colour(cr, hsv(10, 0.55, 0.35), 0.85);
  ellipse(cr, 960, 960, 600, 80);
  cairo_fill(cr);
  vignette(cr, 0.5);
}

void scene_breakfast(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 520);
  window_frame(cr, p, 1260, 80, 420, 300, false, rng);
  // a table top filling the lower half
  vertical_gradient(cr, 0, 600, W, 480, lighten(p.accent, 0.6), lighten(p.accent, 0.4));
  set_colour(cr, lighten(p.accent, 0.25), 0.6);
  for (double x = 0; x < W; x += 120) {
    cairo_rectangle(cr, x, 600, 60, 480);
  }
  cairo_fill(cr);
  // coffee pot, cups, bread
  set_colour(cr, {0.85, 0.85, 0.88});
  cairo_move_to(cr, 400, 760);
  cairo_curve_to(cr, 380, 560, 560, 560, 540, 760);
  cairo_close_path(cr);
  cairo_fill(cr);
  fill_rect(cr, 450, 520, 40, 50, {0.3, 0.3, 0.32});
  cairo_set_line_width(cr, 14);
  cairo_move_to(cr, 390, 640);
  cairo_line_to(cr, 330, 600);
  cairo_stroke(cr);
  for (int k = 0; k < 3; ++k) {
    double cx = 800 + k * 300, cy = 780 + (k % 2) * 60;
    set_colour(cr, {0.97, 0.97, 0.95});
    ellipse(cr, cx, cy + 40, 110, 28);
    cairo_fill(cr);
    fill_rect(cr, cx - 55, cy - 60, 110, 100, {0.95, 0.95, 0.93});
    set_colour(cr, {0.35, 0.2, 0.1});
    ellipse(cr, cx, cy - 60, 55, 14);
    cairo_fill(cr);
    cairo_set_line_width(cr, 10);
    set_colour(cr, {0.95, 0.95, 0.93});
    cairo_arc(cr, cx + 70, cy - 10, 26, -M_PI / 2, M_PI / 2);
    cairo_stroke(cr);
  }
  set_colour(cr, {0.8, 0.55, 0.25});
  ellipse(cr, 1650, 860, 160, 60);
  cairo_fill(cr);
  vignette(cr, 0.35);
}

void scene_livingroom(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 720);
  window_frame(cr, p, 220, 170, 380, 380, true, rng);
  // curtains
  for (double x : {150.0, 590.0}) fill_rect(cr, x, 130, 80, 480, scale(p.accent, 0.7));
  picture(cr, 1300, 200, 260, 180, 200);
  door(cr, 880, 260, 230, 460, scale(p.wood, 1.05));
  // sofa
  set_colour(cr, scale(p.accent, 0.55));
  rounded_rect(cr, 1180, 640, 600, 200, 40);
  cairo_fill(cr);
  set_colour(cr, scale(p.accent, 0.45));
  rounded_rect(cr, 1180, 560, 600, 120, 40);
  cairo_fill(cr);
  // rug
  set_colour(cr, hsv(0, 0.5, 0.45), 0.8);
  ellipse(cr, 900, 960, 520, 90);
  cairo_fill(cr);
  // floor lamp
  fill_rect(cr, 1820, 360, 10, 420, {0.15, 0.15, 0.15});
  lamp_glow(cr, p, 1825, 350, 380);
  chair(cr, 620, 820, 1.3, scale(p.wood, 0.8));
}

void scene_kitchen(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, 780, p.wall, p.wall_dark);
  // tiles
  cairo_set_line_width(cr, 2);
  set_colour(cr, scale(p.wall, 1.2), 0.35);
  for (double y = 360; y < 640; y += 60) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, W, y);
  }
  for (double x = 0; x < W; x += 60) {
    cairo_move_to(cr, x, 360);
    cairo_line_to(cr, x, 640);
  }
  cairo_stroke(cr);
  window_frame(cr, p, 760, 120, 400, 260, false, rng, p.night);
  // cabinets above and counter below
  for (double x = 60; x < 700; x += 210) fill_rect(cr, x, 80, 190, 230, scale(p.wood, 1.1));
  for (double x = 1240; x < 1900; x += 210) fill_rect(cr, x, 80, 190, 230, scale(p.wood, 1.1));
  fill_rect(cr, 0, 640, W, 30, {0.8, 0.8, 0.78});
  for (double x = 20; x < W; x += 240) fill_rect(cr, x, 670, 220, 300, scale(p.wood, 0.9));
  fill_rect(cr, 0, 970, W, 110, p.floor_dark);
  // stove with a kettle
  fill_rect(cr, 1300, 560, 300, 80, {0.2, 0.2, 0.22});
  set_colour(cr, scale(p.accent, 0.9));
  ellipse(cr, 1450, 530, 80, 55);
  cairo_fill(cr);
  // hanging pots
  for (int i = 0; i < 3; ++i) {
    set_colour(cr, {0.6, 0.45, 0.3});
    cairo_arc(cr, 300 + i * 150, 420, 45, 0, M_PI);
    cairo_fill(cr);
  }
  if (p.night) {
    lamp_glow(cr, p, 960, 700, 500);
    vignette(cr, 0.7);
  }
}

void scene_table(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 700);
  window_frame(cr, p, 760, 120, 400, 340, false, rng);
  hanging_lamp(cr, p, 960, 330);
  for (double x : {300.0, 520.0, 1300.0, 1520.0}) chair(cr, x, 900, 1.5, scale(p.wood, 0.75));
  table(cr, 960, 700, 1100, lighten(p.accent, 0.55), true, rng);
}

void scene_door(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 900);
  door(cr, 700, 120, 520, 780, scale(p.wood, 1.15));
  // light under the door
  fill_rect(cr, 700, 890, 520, 10, p.light, 0.9);
  radial_glow(cr, 960, 905, 300, p.light, 0.2);
  set_colour(cr, {0.1, 0.08, 0.05});
  ellipse(cr, 1160, 560, 10, 16);
  cairo_fill(cr);
  picture(cr, 220, 260, 240, 320, 300);
  (void)rng;
  vignette(cr, 0.55);
}

void scene_stairwell(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, p.wall, p.wall_dark);
  window_frame(cr, p, 1380, 120, 260, 380, true, rng);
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

void scene_office(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 760);
  window_frame(cr, p, 160, 110, 620, 420, false, rng);
  // filing cabinet
  fill_rect(cr, 1560, 340, 260, 440, {0.45, 0.47, 0.5});
  for (int i = 0; i < 4; ++i) {
    fill_rect(cr, 1580, 360 + i * 105, 220, 90, {0.55, 0.57, 0.6});
    fill_rect(cr, 1660, 395 + i * 105, 60, 14, {0.3, 0.3, 0.3});
  }
  // desk with papers and a lamp
  fill_rect(cr, 620, 700, 820, 40, scale(p.wood, 1.1));
  fill_rect(cr, 640, 740, 200, 300, scale(p.wood, 0.85));
  fill_rect(cr, 1220, 740, 200, 300, scale(p.wood, 0.85));
  for (int i = 0; i < 6; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 820 + i * 50, 690 - i * 6);
    cairo_rotate(cr, rng.range(-0.2, 0.2));
    fill_rect(cr, -60, -10, 120, 16, {0.96, 0.95, 0.9});
    cairo_restore(cr);
  }
  fill_rect(cr, 1280, 600, 12, 100, {0.2, 0.2, 0.2});
  lamp_glow(cr, p, 1286, 590, 320);
}

void scene_window(cairo_t* cr, const Palette& p, Rng& rng) {
  vertical_gradient(cr, 0, 0, W, H, p.wall, p.wall_dark);
  window_frame(cr, p, 360, 90, 1200, 760, !p.night, rng, p.night);
  if (p.night) rain_overlay(cr, rng, 60, 0.25);
  // sill with a plant
  set_colour(cr, hsv(15, 0.6, 0.5));
  cairo_move_to(cr, 1300, 870);
  cairo_line_to(cr, 1420, 870);
  cairo_line_to(cr, 1400, 960);
  cairo_line_to(cr, 1320, 960);
  cairo_close_path(cr);
  cairo_fill(cr);
  set_colour(cr, hsv(110, 0.6, 0.45));
  for (int i = 0; i < 7; ++i) {
    ellipse(cr, 1360 + rng.range(-70, 70), 820 + rng.range(-60, 20), 30, 16);
    cairo_fill(cr);
  }
  vignette(cr, p.night ? 0.7 : 0.4);
}

void scene_station(cairo_t* cr, const Palette& p, Rng& rng) {
  sky(cr, p, 700);
  buildings(cr, 700, 300, scale(p.wall_dark, 0.8), rng, false);
  // roof girders
  cairo_set_line_width(cr, 14);
  set_colour(cr, {0.2, 0.22, 0.25});
  for (double x = -200; x < W + 200; x += 320) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 160, 160);
    cairo_line_to(cr, x + 320, 0);
  }
  cairo_stroke(cr);
  // train carriage
  set_colour(cr, hsv(140, 0.5, 0.35));
  rounded_rect(cr, 100, 430, 1500, 330, 30);
  cairo_fill(cr);
  for (double x = 160; x < 1500; x += 180) {
    set_colour(cr, {0.9, 0.85, 0.6}, 0.85);
    rounded_rect(cr, x, 480, 120, 110, 12);
    cairo_fill(cr);
  }
  fill_rect(cr, 100, 640, 1500, 20, {0.8, 0.7, 0.3});
  // platform
  fill_rect(cr, 0, 760, W, 320, {0.45, 0.45, 0.47});
  fill_rect(cr, 0, 760, W, 26, {0.85, 0.8, 0.2});
  // station clock
  fill_rect(cr, 1740, 180, 10, 380, {0.15, 0.15, 0.15});
  set_colour(cr, {0.95, 0.95, 0.9});
  cairo_arc(cr, 1745, 170, 70, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 8);
  set_colour(cr, {0.1, 0.1, 0.1});
  cairo_move_to(cr, 1745, 170);
  cairo_line_to(cr, 1745, 120);
  cairo_move_to(cr, 1745, 170);
  cairo_line_to(cr, 1785, 180);
  cairo_stroke(cr);
}

void scene_violin(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 800);
  window_frame(cr, p, 1250, 140, 420, 460, false, rng);
  // light falling in
  set_colour(cr, p.light, 0.12);
  cairo_move_to(cr, 1250, 140);
  cairo_line_to(cr, 1670, 140);
  cairo_line_to(cr, 1100, 1080);
  cairo_line_to(cr, 400, 1080);
  cairo_close_path(cr);
  cairo_fill(cr);
  // music stand
  cairo_set_line_width(cr, 10);
  set_colour(cr, {0.15, 0.15, 0.15});
  cairo_move_to(cr, 700, 980);
  cairo_line_to(cr, 700, 520);
  cairo_move_to(cr, 620, 990);
  cairo_line_to(cr, 700, 940);
  cairo_line_to(cr, 780, 990);
  cairo_stroke(cr);
  fill_rect(cr, 560, 380, 280, 180, {0.15, 0.15, 0.15});
  fill_rect(cr, 580, 395, 240, 150, {0.96, 0.95, 0.88});
  cairo_set_line_width(cr, 2);
  set_colour(cr, {0.2, 0.2, 0.2});
  for (int l = 0; l < 5; ++l) {
    cairo_move_to(cr, 595, 420 + l * 24);
    cairo_line_to(cr, 805, 420 + l * 24);
  }
  cairo_stroke(cr);
  // violin
  cairo_save(cr);
  cairo_translate(cr, 1060, 720);
  cairo_rotate(cr, -0.5);
  set_colour(cr, hsv(22, 0.8, 0.55));
  ellipse(cr, 0, 60, 95, 80);
  cairo_fill(cr);
  ellipse(cr, 0, -70, 75, 65);
  cairo_fill(cr);
  fill_rect(cr, -60, -20, 120, 50, hsv(22, 0.8, 0.55));
  fill_rect(cr, -12, -330, 24, 270, {0.1, 0.08, 0.06});
  set_colour(cr, {0.1, 0.08, 0.06});
  ellipse(cr, -35, 0, 8, 30);
  ellipse(cr, 35, 0, 8, 30);
  cairo_fill(cr);
  cairo_restore(cr);
  vignette(cr, 0.45);
}

void scene_street(cairo_t* cr, const Palette& p, Rng& rng) {
  sky(cr, p, 720);
  buildings(cr, 720, 600, scale(p.wall_dark, 0.9), rng, true);
  vertical_gradient(cr, 0, 720, W, 360, scale(p.floor_dark, 0.8), scale(p.floor_dark, 0.5));
  // cobbles and lamp reflections
  for (int i = 0; i < 220; ++i) {
    set_colour(cr, scale(p.floor, rng.range(0.6, 1.0)), 0.5);
    ellipse(cr, rng.range(0, W), rng.range(740, H), rng.range(16, 30), rng.range(6, 10));
    cairo_fill(cr);
  }
  for (double x : {300.0, 960.0, 1620.0}) {
    fill_rect(cr, x - 6, 360, 12, 380, {0.1, 0.1, 0.1});
    lamp_glow(cr, p, x, 350, 240);
    set_colour(cr, p.light, 0.25);
    ellipse(cr, x, 900, 40, 160);
    cairo_fill(cr);
  }
  rain_overlay(cr, rng, 420, 0.5);
  vignette(cr, 0.55);
}

void scene_clock(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 700);
  picture(cr, 260, 160, 280, 200, 120);
  // chest of drawers
  fill_rect(cr, 560, 620, 800, 460, scale(p.wood, 1.0));
  for (int i = 0; i < 3; ++i) {
    fill_rect(cr, 590, 650 + i * 140, 740, 120, scale(p.wood, 1.15));
    fill_rect(cr, 920, 700 + i * 140, 80, 16, {0.8, 0.7, 0.35});
  }
  alarm_clock(cr, 960, 470, 130, p);
  // ringing marks
  cairo_set_line_width(cr, 8);
  set_colour(cr, {1, 1, 1}, 0.8);
  for (int side : {-1, 1})
    for (int k = 0; k < 3; ++k) {
      double x = 960 + side * (190 + k * 40);
      cairo_move_to(cr, x, 330 + k * 10);
      cairo_line_to(cr, x + side * 30, 300 + k * 10);
    }
  cairo_stroke(cr);
  (void)rng;
  vignette(cr, 0.5);
}

void scene_tram(cairo_t* cr, const Palette& p, Rng& rng) {
  Palette q = p;
  q.sky_top = hsv(30, 0.5, 0.95);
  q.sky_bottom = hsv(50, 0.35, 1.0);
  sky(cr, q, 800);
  radial_glow(cr, 1500, 560, 380, {1, 0.9, 0.6}, 0.8);
  set_colour(cr, {1, 0.92, 0.7});
  cairo_arc(cr, 1500, 560, 90, 0, 2 * M_PI);
  cairo_fill(cr);
  hills(cr, 700, 120, hsv(100, 0.35, 0.55), rng);
  hills(cr, 800, 80, hsv(95, 0.45, 0.42), rng);
  // overhead wire and rails
  cairo_set_line_width(cr, 3);
  set_colour(cr, {0.15, 0.15, 0.15});
  cairo_move_to(cr, 0, 300);
  cairo_line_to(cr, W, 320);
  cairo_stroke(cr);
  fill_rect(cr, 0, 930, W, 14, {0.35, 0.35, 0.38});
  fill_rect(cr, 0, 980, W, 14, {0.35, 0.35, 0.38});
  // the tram
  set_colour(cr, hsv(5, 0.7, 0.7));
  rounded_rect(cr, 380, 560, 880, 370, 40);
  cairo_fill(cr);
  fill_rect(cr, 380, 820, 880, 30, {0.95, 0.9, 0.7});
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
  for (double x : {500.0, 1140.0}) {
    set_colour(cr, {0.15, 0.15, 0.15});
    cairo_arc(cr, x, 935, 40, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void scene_dusk(cairo_t* cr, const Palette& p, Rng& rng) {
  Palette q = p;
  q.sky_top = hsv(260, 0.5, 0.35);
  q.sky_bottom = hsv(20, 0.7, 0.95);
  sky(cr, q, H);
  radial_glow(cr, 960, 800, 500, {1, 0.6, 0.3}, 0.6);
  buildings(cr, 1080, 420, {0.12, 0.1, 0.16}, rng, true);
  // window frame in the foreground
  set_colour(cr, {0.08, 0.07, 0.08});
  cairo_rectangle(cr, 0, 0, W, 80);
  cairo_rectangle(cr, 0, 0, 120, H);
  cairo_rectangle(cr, W - 120, 0, 120, H);
  cairo_rectangle(cr, W / 2 - 20, 0, 40, H);
  cairo_rectangle(cr, 0, H - 90, W, 90);
  cairo_fill(cr);
}

void scene_storeroom(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 820);
  set_colour(cr, {0, 0, 0}, 0.25);
  cairo_paint(cr);
  for (int shelf = 0; shelf < 3; ++shelf) {
    double y = 300 + shelf * 220;
    fill_rect(cr, 100, y, 1720, 24, scale(p.wood, 0.8));
    double x = 130;
    while (x < 1780) {
      double bw = rng.range(90, 200), bh = rng.range(80, 180);
      set_colour(cr, hsv(30 + rng.range(-10, 10), 0.45, rng.range(0.45, 0.7)));
      cairo_rectangle(cr, x, y - bh, bw, bh);
      cairo_fill(cr);
      set_colour(cr, {0, 0, 0}, 0.25);
      cairo_rectangle(cr, x + bw / 2 - 4, y - bh, 8, bh);
      cairo_fill(cr);
      x += bw + rng.range(10, 40);
    }
  }
  // crates on the floor
  for (double x : {300.0, 520.0, 1400.0}) {
    fill_rect(cr, x, 860, 200, 180, scale(p.wood, 1.1));
    cairo_set_line_width(cr, 8);
    set_colour(cr, scale(p.wood, 0.7));
    cairo_move_to(cr, x, 860);
    cairo_line_to(cr, x + 200, 1040);
    cairo_move_to(cr, x + 200, 860);
    cairo_line_to(cr, x, 1040);
    cairo_stroke(cr);
  }
  hanging_lamp(cr, p, 960, 140);
  vignette(cr, 0.7);
}

void scene_morning(cairo_t* cr, const Palette& p, Rng& rng) {
  room(cr, p, 760);
  window_frame(cr, p, 700, 120, 520, 480, false, rng);
  set_colour(cr, {1, 0.95, 0.75}, 0.18);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 700 + i * 170, 120);
    cairo_line_to(cr, 870 + i * 170, 120);
    cairo_line_to(cr, 1300 + i * 260, 1080);
    cairo_line_to(cr, 900 + i * 260, 1080);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  bed(cr, 120, 860, 640, scale(p.accent, 0.9));
  table(cr, 1560, 760, 360, lighten(p.accent, 0.6), false, rng);
  set_colour(cr, {1, 1, 1}, 0.08);
  cairo_paint(cr);
}

void scene_rooftops(cairo_t* cr, const Palette& p, Rng& rng) {
  sky(cr, p, H);
  for (int i = 0; i < 80; ++i) {
    set_colour(cr, {1, 1, 0.9}, rng.range(0.3, 0.9));
    cairo_arc(cr, rng.range(0, W), rng.range(0, 500), rng.range(1, 3), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  set_colour(cr, {0.95, 0.93, 0.82});
  cairo_arc(cr, 1500, 200, 80, 0, 2 * M_PI);
  cairo_fill(cr);
  double x = -50;
  while (x < W) {
    double rw = rng.range(220, 380), top = rng.range(520, 760);
    set_colour(cr, hsv(10, 0.45, rng.range(0.18, 0.3)));
    cairo_move_to(cr, x, H);
    cairo_line_to(cr, x, top + 80);
    cairo_line_to(cr, x + rw / 2, top);
    cairo_line_to(cr, x + rw, top + 80);
    cairo_line_to(cr, x + rw, H);
    cairo_close_path(cr);
    cairo_fill(cr);
    fill_rect(cr, x + rw * 0.7, top - 30, 34, 90, {0.2, 0.12, 0.1});
    set_colour(cr, {0.7, 0.7, 0.75}, 0.2);
    ellipse(cr, x + rw * 0.7 + 17, top - 70, 40, 24);
    cairo_fill(cr);
    x += rw - 20;
  }
}

void scene_bridge(cairo_t* cr, const Palette& p, Rng& rng) {
  sky(cr, p, 620);
  buildings(cr, 620, 260, scale(p.wall_dark, 0.7), rng, true);
  vertical_gradient(cr, 0, 620, W, 460, hsv(210, 0.5, 0.35), hsv(215, 0.55, 0.2));
  // arched bridge
  set_colour(cr, {0.45, 0.4, 0.36});
  cairo_rectangle(cr, 0, 470, W, 70);
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) {
    double cx = 240 + i * 480;
    set_colour(cr, {0.45, 0.4, 0.36});
    cairo_rectangle(cr, cx - 240, 540, 480, 120);
    cairo_fill(cr);
    set_colour(cr, hsv(210, 0.5, 0.33));
    ellipse(cr, cx, 660, 190, 110);
    cairo_fill(cr);
  }
  for (double x = 100; x < W; x += 360) {
    fill_rect(cr, x, 330, 10, 140, {0.12, 0.12, 0.12});
    lamp_glow(cr, p, x + 5, 320, 160);
    set_colour(cr, p.light, 0.25);
    ellipse(cr, x + 5, 820, 14, 90);
    cairo_fill(cr);
  }
  // ripples
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 40; ++i) {
    set_colour(cr, {0.8, 0.85, 1}, 0.2);
    double y = rng.range(700, H), x = rng.range(0, W);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + rng.range(40, 120), y);
    cairo_stroke(cr);
  }
}

void scene_fields(cairo_t* cr, const Palette& p, Rng& rng) {
  Palette q = p;
  q.sky_top = hsv(205, 0.55, 0.9);
  q.sky_bottom = hsv(190, 0.2, 1.0);
  sky(cr, q, 700);
  for (int i = 0; i < 5; ++i) {
    set_colour(cr, {1, 1, 1}, 0.85);
    double cx = rng.range(100, 1800), cy = rng.range(80, 320);
    for (int k = 0; k < 4; ++k) {
      ellipse(cr, cx + k * 50, cy + (k % 2) * 10, 70, 40);
      cairo_fill(cr);
    }
  }
  hills(cr, 620, 140, hsv(100, 0.4, 0.6), rng);
  hills(cr, 760, 90, hsv(80, 0.5, 0.55), rng);
  hills(cr, 900, 60, hsv(60, 0.55, 0.65), rng);
  // a path
  set_colour(cr, hsv(35, 0.35, 0.8));
  cairo_move_to(cr, 860, 700);
  cairo_curve_to(cr, 900, 800, 700, 900, 600, H);
  cairo_line_to(cr, 1100, H);
  cairo_curve_to(cr, 1000, 900, 980, 800, 900, 700);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) {
    double x = rng.range(100, 1800), y = rng.range(600, 720);
    fill_rect(cr, x - 6, y, 12, 60, {0.35, 0.22, 0.1});
    set_colour(cr, hsv(110, 0.5, 0.4));
    cairo_arc(cr, x, y - 10, 40, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void scene_square(cairo_t* cr, const Palette& p, Rng& rng) {
  sky(cr, p, 640);
  buildings(cr, 660, 480, scale(p.wall, 0.9), rng, false);
  fill_rect(cr, 0, 660, W, 420, scale(p.floor, 1.2));
  cairo_set_line_width(cr, 2);
  set_colour(cr, p.floor_dark, 0.5);
  for (double y = 680; y < H; y += 40) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, W, y);
  }
  cairo_stroke(cr);
  // fountain
  set_colour(cr, {0.6, 0.6, 0.62});
  ellipse(cr, 960, 860, 360, 80);
  cairo_fill(cr);
  set_colour(cr, hsv(200, 0.5, 0.7));
  ellipse(cr, 960, 850, 320, 60);
  cairo_fill(cr);
  fill_rect(cr, 935, 640, 50, 210, {0.6, 0.6, 0.62});
  set_colour(cr, {0.85, 0.92, 1.0}, 0.7);
  for (int side : {-1, 1}) {
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, 960, 640);
    cairo_curve_to(cr, 960 + side * 80, 560, 960 + side * 180, 640, 960 + side * 220, 820);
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

const std::map<std::string, Scene>& scenes() {
  static const std::map<std::string, Scene> table = {
      {"bedroom", scene_bedroom},     {"familyroom", scene_familyroom},
      {"breakfast", scene_breakfast}, {"dark", scene_dark},
      {"corridor", scene_corridor},   {"livingroom", scene_livingroom},
      {"kitchen", scene_kitchen},     {"table", scene_table},
      {"door", scene_door},           {"stairwell", scene_stairwell},
      {"office", scene_office},       {"window", scene_window},
      {"station", scene_station},     {"violin", scene_violin},
      {"street", scene_street},       {"clock", scene_clock},
      {"tram", scene_tram},           {"dusk", scene_dusk},
      {"storeroom", scene_storeroom}, {"morning", scene_morning},
      {"rooftops", scene_rooftops},   {"bridge", scene_bridge},
      {"fields", scene_fields},       {"square", scene_square},
      {"menu", scene_menu},           {"stage", scene_stage},
      {"workshop", scene_workshop},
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
  // the story backgrounds carry their number; the menu and the demonstrations do not need it
  if (s.index < 1000) label(cr, s.index, s.look.get("title"));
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
  draw_text(cr, std::to_string(s.index), W - 30, H - 30, 26, scale(ink, 0.6), Align::right, Face::sans);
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
