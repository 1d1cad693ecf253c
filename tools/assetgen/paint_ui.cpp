// Interface art: textboxes, prompts, buttons, options, icons, cursors, the nine-slice box,
// emotes, illustration frames, picture clips and the remaining odds and ends.
#include <cmath>
#include <sstream>
#include <vector>

#include "paint.hpp"

namespace assetgen {
namespace {

// Holds two opposite corners rather than a position and a size, so the width and height are
// differences and follow when an edge is moved. With x0 = 40 and x1 = 1240, w() gives 1200.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
};

// Reads four numbers in the order left, top, right, bottom, with one non-blank character of
// whatever kind between neighbours, so "40,60,1240,300" describes a box 1200 wide and 240 high.
// Each value goes straight into out as it is read, so text that breaks off halfway leaves a mix of
// new and old fields, while empty text leaves out as it was. Text after the fourth number is
// ignored.
bool parse_box(const std::string& text, Box& out) {
  std::istringstream in(text);
  char c = 0;
  return static_cast<bool>(in >> out.x0 >> c >> out.y0 >> c >> out.x1 >> c >> out.y1);
}

// Uses up the current path, as cairo_fill clears it. A shape that needs an outline as well must
// either call cairo_fill_preserve itself or build its path again before stroke.
void fill(cairo_t* cr, Rgb c, double a = 1) {
  set_colour(cr, c, a);
  cairo_fill(cr);
}

// Clears the path too, so a cairo_arc that follows begins a new shape instead of being joined to
// the last one by a line. The width stays set on the context, and caps, joins and dashes are
// whatever the caller last chose.
void stroke(cairo_t* cr, Rgb c, double width, double a = 1) {
  set_colour(cr, c, a);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Stays below 1: four frames give 0, 0.25, 0.5 and 0.75. A sine over this value therefore loops
// without showing the same pose twice at the join. A frame count of zero or less gives 0 instead
// of dividing.
double phase(int frame, int frames) {
  return frames > 0 ? static_cast<double>(frame) / frames : 0;
}

// `sheen` lightens the top of the gradient; a box that text is read on keeps it low.
void panel(cairo_t* cr, const Box& b, Rgb base, double alpha, double radius, double sheen = 0.12) {
  // The path made here serves both the gradient fill and the outer outline, which is why the fill
  // preserves it. The gradient runs from b.y0 to b.y1 in the same coordinates as the box, so a
  // panel low on the sprite still gets its full range of colour.
  rounded_rect(cr, b.x0, b.y0, b.w(), b.h(), radius);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y0, 0, b.y1);
  Rgb top = lighten(base, sheen);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  // The bottom is a little more solid than the top, for example 0.6 above and 0.7 below, and the
  // limit keeps an alpha above 0.9 from passing 1.
  cairo_pattern_add_color_stop_rgba(p, 1, base.r, base.g, base.b, std::min(1.0, alpha + 0.1));
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  stroke(cr, lighten(base, 0.6), 3, 0.55);
  // The second, fainter outline lies 10 units inside the first. Its corner radius is smaller by 8
  // so that the curves look parallel, and it stops at 0 for panels with tight corners.
  rounded_rect(cr, b.x0 + 10, b.y0 + 10, b.w() - 20, b.h() - 20, std::max(0.0, radius - 8));
  stroke(cr, lighten(base, 0.5), 1.5, 0.25);
}

// Flipping the sign of d mirrors the shape about cy, so both directions share one set of points
// and stay centred on (cx, cy). In cairo y grows downwards, hence d = 1 puts the tip below. The
// round cap and join remain set on the context after the call.
void chevron(cairo_t* cr, double cx, double cy, double size, bool down, Rgb c, double width) {
  double d = down ? 1 : -1;
  cairo_move_to(cr, cx - size, cy - d * size * 0.5);
  cairo_line_to(cr, cx, cy + d * size * 0.5);
  cairo_line_to(cr, cx + size, cy - d * size * 0.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  stroke(cr, c, width);
}

// Each branch writes all three outputs, so callers may pass variables they have not set. The
// selected look ignores base and is gold whatever the button's colour; a state that is neither
// "hover" nor "select" is treated as idle, with a glow of 0.
void state_colours(const std::string& state, Rgb base, Rgb& fill_c, Rgb& border, double& glow) {
  if (state == "hover") {
    fill_c = lighten(base, 0.3);
    border = {1, 1, 1};
    glow = 0.45;
  } else if (state == "select") {
    fill_c = {0.95, 0.72, 0.2};
    border = {1, 1, 0.85};
    glow = 0.65;
  } else {
    fill_c = base;
    border = lighten(base, 0.45);
    glow = 0;
  }
}

void icon_restart(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  cairo_new_path(cr);
  // Runs from -63 to 261 degrees, which is 324 degrees of ring and leaves a gap of 36. The
  // arrowhead below is placed at the arc's starting point, so the angle in a has to match the
  // first angle here.
  cairo_arc(cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.45);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke(cr, c, r * 0.28);
  double a = -M_PI * 0.35, tx = cx + r * std::cos(a), ty = cy + r * std::sin(a);
  cairo_move_to(cr, tx + r * 0.45, ty - r * 0.1);
  cairo_line_to(cr, tx - r * 0.15, ty - r * 0.45);
  cairo_line_to(cr, tx - r * 0.05, ty + r * 0.35);
  cairo_close_path(cr);
  fill(cr, c);
}

void icon_close(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  cairo_move_to(cr, cx - r, cy - r);
  cairo_line_to(cr, cx + r, cy + r);
  cairo_move_to(cr, cx + r, cy - r);
  cairo_line_to(cr, cx - r, cy + r);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke(cr, c, r * 0.32);
}

void speaker_icon(cairo_t* cr, double w, double h, double waves, Rgb c) {
  cairo_move_to(cr, w * 0.12, h * 0.38);
  cairo_line_to(cr, w * 0.3, h * 0.38);
  cairo_line_to(cr, w * 0.52, h * 0.18);
  cairo_line_to(cr, w * 0.52, h * 0.82);
  cairo_line_to(cr, w * 0.3, h * 0.62);
  cairo_line_to(cr, w * 0.12, h * 0.62);
  cairo_close_path(cr);
  fill(cr, c);
  // Arcs that are not lit are still drawn, at a quarter of the opacity, so the icon keeps its
  // outline while the count changes. With waves = 2, arcs 0 and 1 are full and arc 2 is faint. The
  // radii are 0.14, 0.26 and 0.38 of the width, so the widest one reaches to about 0.93 of it,
  // stroke included.
  for (int k = 0; k < 3; ++k) {
    double a = k < waves ? 1.0 : 0.25;
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.52, h * 0.5, w * (0.14 + 0.12 * k), -0.8, 0.8);
    stroke(cr, c, w * 0.06, a);
  }
}

// The mascot in miniature, for the illustration frame that shows her.
void mini_mascot(cairo_t* cr, double cx, double cy, double r) {
  // The parts are painted from back to front: hair behind the head, then the body, the face, the
  // fringe over its upper part, and the eyes last. Changing that order would hide the face or the
  // fringe.
  Rgb hair{0.11, 0.56, 0.63}, skin{1.0, 0.87, 0.78}, outfit{0.18, 0.78, 0.84};
  ellipse(cr, cx, cy + r * 0.3, r * 1.3, r * 1.4);
  fill(cr, hair);
  rounded_rect(cr, cx - r * 0.9, cy + r * 0.9, r * 1.8, r * 1.6, r * 0.4);
  fill(cr, outfit);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  fill(cr, skin);
  // From pi to 2 pi is the upper half of the circle, since y grows downwards. Filling closes it
  // with a straight line, which becomes the lower edge of the fringe.
  cairo_arc(cr, cx, cy - r * 0.15, r * 1.02, M_PI, 2 * M_PI);
  fill(cr, hair);
  for (int side : {-1, 1}) {
    ellipse(cr, cx + side * r * 0.38, cy + r * 0.15, r * 0.16, r * 0.24);
    fill(cr, {0.15, 0.65, 0.8});
    cairo_arc(cr, cx + side * r * 0.38 - r * 0.05, cy + r * 0.05, r * 0.06, 0, 2 * M_PI);
    fill(cr, {1, 1, 1});
  }
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy + r * 0.45, r * 0.2, 0.2, M_PI - 0.2);
  stroke(cr, {0.3, 0.15, 0.15}, r * 0.06);
}

// Maps progress t in 0..1 to an eased value. The case numbers follow the order of the names array
// in the "easings" branch of topic_drawing, which passes its index as kind, so the two have to be
// reordered together. Bounce is the default and takes index 5.
double ease_value(int kind, double t) {
  switch (kind) {
    case 0:
      return t;
    case 1:
      return 0.5 - 0.5 * std::cos(M_PI * t);
    case 2:
      return t * t;
    case 3:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case 4:
      // Overshoots before it settles: at t = 0.15 the sine is 1 and the power about 0.354, giving
      // 1.354. The plotted curve therefore rises above the level that stands for 1.
      return t == 0 ? 0 : std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * M_PI / 3)) + 1;
    default: {
      // Four parabolas that meet at the value 1. At t = 1 / 2.75 the first gives exactly 1, and
      // the second starts there with u = -0.5 / 2.75, giving 0.25 + 0.75 = 1. Changing one of the
      // constants alone would put a jump into the curve.
      double n = 7.5625, d = 2.75;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) {
        double u = t - 1.5 / d;
        return n * u * u + 0.75;
      }
      if (t < 2.5 / d) {
        double u = t - 2.25 / d;
        return n * u * u + 0.9375;
      }
      double u = t - 2.625 / d;
      return n * u * u + 0.984375;
    }
  }
}

// Draws coloured bars that stand for words. Every fourth line, beginning with the first, starts at
// the margin and the others are indented by 40. A bar that would pass x + w is cut to the space
// left, and the line ends there even if more words were due.
void code_lines(cairo_t* cr, double x, double y, double w, int lines, Rng& rng) {
  for (int i = 0; i < lines; ++i) {
    double indent = (i % 4 == 0) ? 0 : 40;
    double cx = x + indent;
    int words = 2 + rng.below(4);
    for (int k = 0; k < words && cx < x + w; ++k) {
      // The full random width is kept in ww although the bar may be drawn shorter. Advancing cx by
      // the full width is what pushes it past x + w and ends the loop after a shortened bar.
      double ww = rng.range(40, 140);
      rounded_rect(cr, cx, y + i * 44, std::min(ww, x + w - cx), 22, 8);
      fill(cr, hsv(rng.range(0, 360), 0.5, 0.85), 0.9);
      cx += ww + 16;
    }
  }
}

void topic_drawing(cairo_t* cr, const std::string& topic, const Box& b, Rng& rng) {
  double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  Rgb ink{0.2, 0.18, 0.25};
  if (topic == "import") {
    rounded_rect(cr, cx - 260, cy - 80, 520, 340, 20);
    fill(cr, {0.95, 0.78, 0.35});
    rounded_rect(cr, cx - 260, cy - 130, 220, 80, 16);
    fill(cr, {0.9, 0.7, 0.3});
    cairo_move_to(cr, cx, cy - 300);
    cairo_line_to(cr, cx, cy + 40);
    stroke(cr, {0.2, 0.5, 0.9}, 40);
    cairo_move_to(cr, cx - 90, cy - 40);
    cairo_line_to(cr, cx, cy + 70);
    cairo_line_to(cr, cx + 90, cy - 40);
    cairo_close_path(cr);
    fill(cr, {0.2, 0.5, 0.9});
  } else if (topic == "error") {
    rounded_rect(cr, cx - 420, cy - 250, 840, 500, 24);
    fill(cr, {0.96, 0.96, 0.96});
    rounded_rect(cr, cx - 420, cy - 250, 840, 80, 24);
    fill(cr, {0.8, 0.15, 0.15});
    cairo_arc(cr, cx - 250, cy + 40, 100, 0, 2 * M_PI);
    fill(cr, {0.85, 0.15, 0.15});
    icon_close(cr, cx - 250, cy + 40, 45, {1, 1, 1});
    for (int i = 0; i < 3; ++i) {
      rounded_rect(cr, cx - 100, cy - 40 + i * 60, 380 - i * 80, 26, 10);
      fill(cr, {0.6, 0.6, 0.65});
    }
  } else if (topic == "easings") {
    const char* names[] = {"linear", "sine", "quad", "cubic", "elastic", "bounce"};
    for (int k = 0; k < 6; ++k) {
      // k % 3 picks the column and k / 3 the row, so index 4 lands in the middle of the second
      // row. Each cell keeps 40 units free on its right and 70 below; the name is written in that
      // lower strip, 44 under the graph.
      double gx = b.x0 + 60 + (k % 3) * (b.w() - 120) / 3, gy = b.y0 + 40 + (k / 3) * (b.h() - 80) / 2;
      double gw = (b.w() - 120) / 3 - 40, gh = (b.h() - 80) / 2 - 70;
      rounded_rect(cr, gx, gy, gw, gh, 12);
      fill(cr, {1, 1, 1}, 0.8);
      // The path starts at the graph's lower left corner, the point for t = 0 and value 0, so the
      // loop can begin at i = 1. The vertical term is subtracted because larger values have to go
      // up the page.
      cairo_move_to(cr, gx + 20, gy + gh - 20);
      for (int i = 1; i <= 60; ++i) {
        double t = i / 60.0;
        cairo_line_to(cr, gx + 20 + t * (gw - 40), gy + gh - 20 - ease_value(k, t) * (gh - 40));
      }
      stroke(cr, hsv(k * 55, 0.7, 0.75), 6);
      draw_text(cr, names[k], gx + gw / 2, gy + gh + 44, 34, ink, Align::centre, Face::sans_bold);
    }
  } else if (topic == "nuvi") {
    mini_mascot(cr, cx, cy - 40, 190);
  } else if (topic == "events" || topic == "actions") {
    bool events = topic == "events";
    const char* words[] = {"create", "replace", "modify", "destroy"};
    for (int k = 0; k < 4; ++k) {
      // A quarter of the usable width goes to each card, less 40 for the gap. The connecting line
      // runs from 6 to 34 in that gap, which leaves 6 units clear on both sides, and the last card
      // has none.
      double bx = b.x0 + 80 + k * (b.w() - 160) / 4, bw = (b.w() - 160) / 4 - 40;
      rounded_rect(cr, bx, cy - 110, bw, 220, 24);
      fill(cr, hsv(200 + k * 40, 0.5, 0.8));
      std::string text = events ? "event " + std::to_string(k) : words[k];
      draw_text(cr, text, bx + bw / 2, cy + 14, 40, {1, 1, 1}, Align::centre, Face::sans_bold);
      if (events && k < 3) {
        cairo_move_to(cr, bx + bw + 6, cy);
        cairo_line_to(cr, bx + bw + 34, cy);
        stroke(cr, ink, 8);
      }
    }
  } else if (topic == "anim") {
    cairo_move_to(cr, b.x0 + 80, cy + 150);
    cairo_curve_to(cr, b.x0 + b.w() * 0.35, cy - 300, b.x0 + b.w() * 0.55, cy + 300, b.x1 - 80, cy - 150);
    stroke(cr, {0.2, 0.5, 0.9}, 10);
    for (int k = 0; k < 5; ++k) {
      // The diamonds are evenly spaced on the straight line between the curve's two ends: k = 0
      // gives cy + 150 at the left end and k = 4 gives cy - 150 at the right. If those ends move,
      // the step of 75 has to change with them.
      double x = b.x0 + 80 + k * (b.w() - 160) / 4, y = cy + 150 - k * 75;
      cairo_move_to(cr, x, y - 30);
      cairo_line_to(cr, x + 30, y);
      cairo_line_to(cr, x, y + 30);
      cairo_line_to(cr, x - 30, y);
      cairo_close_path(cr);
      fill(cr, {0.95, 0.7, 0.2});
    }
  } else if (topic == "backlog") {
    for (int k = 0; k < 5; ++k) {
      double y = b.y0 + 40 + k * 110;
      speaker_icon(cr, 70, 70, 3, ink);
      cairo_save(cr);
      cairo_translate(cr, b.x0 + 60, y);
      // The translation moves the icon to its row, as speaker_icon draws from (0, 0). The rows
      // show 1, 2, 3, 1 and 2 lit arcs.
      speaker_icon(cr, 70, 70, k % 3 + 1, ink);
      cairo_restore(cr);
      rounded_rect(cr, b.x0 + 160, y + 10, 200, 24, 10);
      fill(cr, hsv(k * 70, 0.6, 0.7));
      rounded_rect(cr, b.x0 + 160, y + 46, b.w() - 300 - k * 60, 20, 8);
      fill(cr, {0.55, 0.55, 0.6});
    }
  } else {
    // macros and script: a code window
    rounded_rect(cr, b.x0 + 60, b.y0 + 20, b.w() - 120, b.h() - 40, 20);
    fill(cr, {0.12, 0.13, 0.18});
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, b.x0 + 100 + k * 36, b.y0 + 54, 11, 0, 2 * M_PI);
      fill(cr, hsv(k * 50, 0.7, 0.9));
    }
    // The 44 is the line pitch used inside code_lines. The 140 covers the 100 units above the
    // first line and 40 below the last, so a box 580 high gets 10 lines. A box too low for one
    // line gives zero or less and draws nothing.
    code_lines(cr, b.x0 + 100, b.y0 + 100, b.w() - 200, static_cast<int>((b.h() - 140) / 44), rng);
  }
}

}  // namespace

void paint_textbox(cairo_t* cr, const SpriteSpec& s, int) {
  std::string layout = s.look.get("layout");
  Box b{0, 0, static_cast<double>(s.width), static_cast<double>(s.height)};
  // The box starts as the whole sprite and is replaced by the "panel" text if there is one to
  // read. The result is ignored on purpose of that default, so empty text means a panel that fills
  // the sprite.
  parse_box(s.look.get("panel"), b);
  Rgb base =
      s.look.has("colour") ? hex_colour(s.look.get("colour")) : hsv(s.look.num("hue", 225), 0.45, 0.12);
  if (layout == "classic") {
    // Both colours are the same and only the last two values differ, 0.0 and 0.92, so the box
    // fades instead of having an edge. This layout returns early and does not look at alpha, sheen
    // or plate.
    vertical_gradient(cr, 0, 0, s.width, s.height, base, base, 0.0, 0.92);
    cairo_rectangle(cr, 0, s.height * 0.18, s.width, 3);
    fill(cr, {1, 0.63, 0.25}, 0.7);
    return;
  }
  // A name plate is a sprite of its own, laid under the name only while a name shows.
  if (layout == "plate") {
    rounded_rect(cr, b.x0, b.y0, b.w(), b.h(), 18);
    fill(cr, scale(base, 0.7), s.look.num("alpha", 0.85));
    // The outline is moved in by 1.25, half its width of 2.5, so the stroke stays within the
    // filled plate and is not cut off when the plate fills the sprite.
    rounded_rect(cr, b.x0 + 1.25, b.y0 + 1.25, b.w() - 2.5, b.h() - 2.5, 17);
    stroke(cr, {1, 0.75, 0.4}, 2.5, 0.7);
    return;
  }
  double alpha = s.look.num("alpha", layout == "mascot" ? 0.85 : 0.6);
  panel(cr, b, base, alpha, layout == "mascot" ? 60 : 28, s.look.num("sheen", 0.12));
  if (layout == "mascot") {
    rounded_rect(cr, b.x0 + 24, b.y0 + 24, b.w() - 48, b.h() - 48, 40);
    stroke(cr, {0.18, 0.78, 0.84}, 6, 0.8);
  }
  Box plate;
  // Here the parse result decides whether there is a plate, so a textbox without four readable
  // numbers is drawn without one. The path is built twice because fill clears it.
  if (parse_box(s.look.get("plate"), plate)) {
    rounded_rect(cr, plate.x0, plate.y0, plate.w(), plate.h(), 18);
    fill(cr, scale(base, 0.7), 0.85);
    rounded_rect(cr, plate.x0, plate.y0, plate.w(), plate.h(), 18);
    stroke(cr, {1, 0.75, 0.4}, 2.5, 0.7);
  }
  // small ornaments at the panel's corners
  for (double x : {b.x0 + 22, b.x1 - 22})
    for (double y : {b.y0 + 22, b.y1 - 22}) {
      cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
      fill(cr, {1, 0.85, 0.55}, 0.6);
    }
}

void paint_prompt(cairo_t* cr, const SpriteSpec& s, int frame) {
  double w = s.width, h = s.height, t = phase(frame, s.frames);
  std::string shape = s.look.get("shape");
  Rgb c = hex_colour(s.look.get("colour"), {1, 1, 1});
  if (shape == "arrow") {
    // Bobs by 12 percent of the height either way. At its lowest the tip is at 0.5 + 0.12 + 0.24 =
    // 0.86 of the height, so it stays inside the sprite; a larger swing has to leave room for
    // that.
    double bob = std::sin(2 * M_PI * t) * h * 0.12;
    double cx = w * 0.62, cy = h * 0.5 + bob;
    cairo_move_to(cr, cx - w * 0.28, cy - h * 0.18);
    cairo_line_to(cr, cx + w * 0.28, cy - h * 0.18);
    cairo_line_to(cr, cx, cy + h * 0.24);
    cairo_close_path(cr);
    set_colour(cr, c);
    cairo_fill_preserve(cr);
    stroke(cr, {0, 0, 0}, std::max(1.5, w * 0.04), 0.6);
  } else if (shape == "auto") {
    // Swings between 0.1 and 1. The second mark uses 1 - a * 0.5, which runs from 0.95 down to
    // 0.5, so one brightens while the other dims and neither vanishes.
    double a = 0.55 + 0.45 * std::sin(2 * M_PI * t);
    for (int k = 0; k < 2; ++k) {
      double x = w * (0.35 + 0.28 * k);
      cairo_move_to(cr, x - w * 0.12, h * 0.25);
      cairo_line_to(cr, x + w * 0.12, h * 0.5);
      cairo_line_to(cr, x - w * 0.12, h * 0.75);
      stroke(cr, c, w * 0.1, k == 0 ? a : 1 - a * 0.5);
    }
  } else if (shape == "ring") {
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.4, 0, 2 * M_PI);
    fill(cr, {0, 0, 0}, 0.35);
    // The start angle makes one full turn over the frames while the arc keeps a length of 270
    // degrees, so the gap appears to travel round the ring.
    double start = 2 * M_PI * t;
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.4, start, start + M_PI * 1.5);
    stroke(cr, c, w * 0.07);
    chevron(cr, w / 2, h / 2 + std::sin(2 * M_PI * t) * h * 0.05, w * 0.16, true, {1, 1, 1}, w * 0.07);
  } else {
    // three dots with a travelling highlight
    for (int k = 0; k < 3; ++k) {
      // Dot k is brightest when t = k / 3. At t = 1/3 the middle dot has lit = 1 and the two
      // others 0.25. The same value drives lift, colour and opacity, so they peak together.
      double lit = 0.5 + 0.5 * std::cos(2 * M_PI * (t - k / 3.0));
      cairo_arc(cr, w * (0.25 + 0.25 * k), h / 2 - lit * h * 0.08, w * 0.08, 0, 2 * M_PI);
      fill(cr, lighten(c, lit * 0.6), 0.5 + 0.5 * lit);
    }
  }
}

void paint_button(cairo_t* cr, const SpriteSpec& s, int) {
  double w = s.width, h = s.height;
  Rgb base = hex_colour(s.look.get("colour"), {0.2, 0.25, 0.4}), fill_c, border;
  double glow = 0;
  std::string state = s.look.get("state", "idle"), icon = s.look.get("icon");
  state_colours(state, base, fill_c, border, glow);
  // The restart and close icons are round whatever "round" says; other icons follow the setting.
  bool round = s.look.num("round", 0) != 0 || icon == "restart" || icon == "close";
  double inset = std::min(w, h) * 0.08;
  // Has to come before the body, which is painted over its centre and leaves only the halo
  // showing. An idle button has a glow of 0 and skips it.
  if (glow > 0) radial_glow(cr, w / 2, h / 2, std::max(w, h) * 0.55, border, glow * 0.6);
  if (round) {
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - inset, 0, 2 * M_PI);
  } else {
    rounded_rect(cr, inset, inset, w - 2 * inset, h - 2 * inset, std::min(w, h) * 0.25);
  }
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  Rgb top = lighten(fill_c, 0.2);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, fill_c.r, fill_c.g, fill_c.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  stroke(cr, border, std::max(2.0, std::min(w, h) * 0.04));
  // White marks would be hard to see on the gold of a selected button, so that state gets a dark
  // brown one.
  Rgb mark = state == "select" ? Rgb{0.25, 0.12, 0.05} : Rgb{1, 1, 1};
  double r = std::min(w, h) * 0.22;
  if (icon == "restart")
    icon_restart(cr, w / 2, h / 2, r, mark);
  else if (icon == "close")
    icon_close(cr, w / 2, h / 2, r * 0.85, mark);
  else if (icon == "up")
    chevron(cr, w / 2, h / 2, r, false, mark, r * 0.35);
  else if (icon == "down")
    chevron(cr, w / 2, h / 2, r, true, mark, r * 0.35);
}

void paint_option(cairo_t* cr, const SpriteSpec& s, int) {
  double w = s.width, h = s.height;
  std::string state = s.look.get("state", "idle");
  Rgb base = hex_colour(s.look.get("colour"), {0.2, 0.25, 0.4});
  // hovered options carry a dark caption, selected ones a yellow caption
  Rgb body = state == "hover" ? Rgb{0.96, 0.95, 0.9} : (state == "select" ? Rgb{0.45, 0.12, 0.3} : base);
  Rgb edge =
      state == "select" ? Rgb{1, 0.85, 0.3} : (state == "hover" ? lighten(base, 0.2) : lighten(base, 0.5));
  // The notch is taken from the height, so the pointed ends keep their shape however wide the
  // option is. A 400 by 60 option has an inset of 4.8 and a notch of 21, so its slopes run from x
  // = 4.8 to 25.8.
  double inset = h * 0.08, notch = h * 0.35;
  cairo_move_to(cr, inset + notch, inset);
  cairo_line_to(cr, w - inset - notch, inset);
  cairo_line_to(cr, w - inset, h / 2);
  cairo_line_to(cr, w - inset - notch, h - inset);
  cairo_line_to(cr, inset + notch, h - inset);
  cairo_line_to(cr, inset, h / 2);
  cairo_close_path(cr);
  set_colour(cr, body, state == "idle" ? 0.88 : 0.97);
  cairo_fill_preserve(cr);
  stroke(cr, edge, std::max(2.0, h * 0.05));
  // A state other than the three named ones gets the idle colours but also these studs and the
  // higher opacity, because both tests here compare with "idle" only. In a 400 by 60 option the
  // studs sit at x = 34.2 and 365.8, just inside the slopes.
  if (state != "idle") {
    for (int side : {-1, 1}) {
      cairo_arc(cr, w / 2 + side * (w / 2 - inset - notch * 1.4), h / 2, h * 0.07, 0, 2 * M_PI);
      fill(cr, edge);
    }
  }
}

void paint_icon(cairo_t* cr, const SpriteSpec& s, int frame) {
  double w = s.width, h = s.height;
  std::string shape = s.look.get("shape");
  if (shape == "typewriter") {
    // Frame 1 is the switched-off picture, grey and with a red bar across; other frames show it
    // on.
    bool off = frame == 1;
    Rgb body = off ? Rgb{0.45, 0.45, 0.45} : Rgb{0.25, 0.3, 0.35};
    rounded_rect(cr, w * 0.1, h * 0.4, w * 0.8, h * 0.5, h * 0.08);
    fill(cr, body);
    rounded_rect(cr, w * 0.2, h * 0.12, w * 0.6, h * 0.34, h * 0.04);
    fill(cr, {0.97, 0.96, 0.9});
    for (int row = 0; row < 2; ++row)
      for (int k = 0; k < 6; ++k) {
        cairo_arc(cr, w * (0.2 + 0.12 * k + row * 0.05), h * (0.58 + 0.15 * row), w * 0.035, 0, 2 * M_PI);
        fill(cr, off ? Rgb{0.7, 0.7, 0.7} : Rgb{0.95, 0.85, 0.6});
      }
    if (off) {
      cairo_move_to(cr, w * 0.12, h * 0.9);
      cairo_line_to(cr, w * 0.88, h * 0.1);
      stroke(cr, {0.85, 0.15, 0.15}, w * 0.06);
    }
  } else if (shape == "sketchbook") {
    rounded_rect(cr, w * 0.15, h * 0.1, w * 0.7, h * 0.8, w * 0.05);
    fill(cr, {0.96, 0.94, 0.86});
    for (int k = 0; k < 6; ++k) {
      cairo_arc(cr, w * 0.15, h * (0.18 + k * 0.13), w * 0.035, 0, 2 * M_PI);
      stroke(cr, {0.3, 0.3, 0.3}, 3);
    }
    cairo_move_to(cr, w * 0.3, h * 0.7);
    cairo_curve_to(cr, w * 0.4, h * 0.3, w * 0.6, h * 0.8, w * 0.72, h * 0.35);
    stroke(cr, {0.35, 0.35, 0.4}, 4);
    cairo_move_to(cr, w * 0.62, h * 0.86);
    cairo_line_to(cr, w * 0.9, h * 0.5);
    stroke(cr, {0.9, 0.7, 0.2}, w * 0.07);
  } else if (shape == "exit_arrow") {
    cairo_arc(cr, w / 2, h / 2, w * 0.44, 0, 2 * M_PI);
    fill(cr, {0, 0, 0}, 0.45);
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.44, 0, 2 * M_PI);
    stroke(cr, {1, 1, 1}, 3, 0.8);
    cairo_move_to(cr, w * 0.72, h * 0.5);
    cairo_line_to(cr, w * 0.32, h * 0.5);
    stroke(cr, {1, 1, 1}, w * 0.08);
    cairo_move_to(cr, w * 0.46, h * 0.3);
    cairo_line_to(cr, w * 0.26, h * 0.5);
    cairo_line_to(cr, w * 0.46, h * 0.7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    stroke(cr, {1, 1, 1}, w * 0.08);
  } else if (shape == "speaker") {
    bool active = s.look.num("active", 0) != 0;
    Rgb c = active ? Rgb{1, 0.85, 0.3} : Rgb{0.9, 0.9, 0.95};
    // While active, the number of lit arcs runs 0, 1, 2, 3 and starts again, as the remainder of
    // the frame number. When not active, the three arcs stay lit on every frame.
    speaker_icon(cr, w, h, active ? frame % 4 : 3, c);
  } else {
    rounded_rect(cr, 4, 4, w - 8, h - 8, 10);
    fill(cr, {0.5, 0.5, 0.6});
  }
}

void paint_cursor(cairo_t* cr, const SpriteSpec& s, int) {
  double w = s.width, h = s.height;
  Rgb c = hex_colour(s.look.get("colour"), {1, 1, 1});
  // The points of both shapes are measured from the sprite's origin, so the tip stays on the
  // origin when xorig or yorig changes. Moving the shape without the origin would make the cursor
  // point beside its hot spot.
  double ox = s.xorig, oy = s.yorig;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (s.look.get("shape") == "hand") {
    double u = w / 48.0;
    // pointing finger with its tip at the origin
    cairo_move_to(cr, ox - 5 * u, oy + 4 * u);
    // The curve only bends towards its control points. From 4 units down with controls at -1, its
    // top is at 0.25 units below the origin, so the fingertip practically touches it.
    cairo_curve_to(cr, ox - 5 * u, oy - 1 * u, ox + 5 * u, oy - 1 * u, ox + 5 * u, oy + 4 * u);
    cairo_line_to(cr, ox + 5 * u, oy + 18 * u);
    cairo_line_to(cr, ox + 16 * u, oy + 20 * u);
    cairo_curve_to(cr, ox + 22 * u, oy + 21 * u, ox + 22 * u, oy + 26 * u, ox + 21 * u, oy + 32 * u);
    cairo_line_to(cr, ox + 18 * u, oy + 41 * u);
    cairo_line_to(cr, ox - 6 * u, oy + 41 * u);
    cairo_line_to(cr, ox - 15 * u, oy + 27 * u);
    cairo_curve_to(cr, ox - 17 * u, oy + 23 * u, ox - 12 * u, oy + 20 * u, ox - 9 * u, oy + 23 * u);
    cairo_line_to(cr, ox - 5 * u, oy + 27 * u);
    cairo_close_path(cr);
  } else {
    // One unit is a 48th of the width, used in both directions so that the arrow keeps its
    // proportions: a sprite 96 wide has u = 2. The arrow needs 40 units below the origin and 25 to
    // its right.
    double u = w / 48.0;
    cairo_move_to(cr, ox, oy);
    cairo_line_to(cr, ox, oy + 34 * u);
    cairo_line_to(cr, ox + 8 * u, oy + 27 * u);
    cairo_line_to(cr, ox + 14 * u, oy + 40 * u);
    cairo_line_to(cr, ox + 20 * u, oy + 37 * u);
    cairo_line_to(cr, ox + 14 * u, oy + 25 * u);
    cairo_line_to(cr, ox + 25 * u, oy + 25 * u);
    cairo_close_path(cr);
  }
  set_colour(cr, c);
  cairo_fill_preserve(cr);
  stroke(cr, {0.05, 0.05, 0.08}, std::max(2.0, w / 24.0));
  (void)h;
}

void paint_nineslice(cairo_t* cr, const SpriteSpec& s, int) {
  double w = s.width, h = s.height;
  double tile = s.look.num("tile", w / 3);
  Rgb fill_c = hex_colour(s.look.get("fill"), {0.96, 0.93, 0.86});
  Rgb border = hex_colour(s.look.get("border"), {0.35, 0.27, 0.19});
  // Rounded only within the corner tiles; the edge tiles stay uniform along their stretch.
  double r = tile * 0.45;
  rounded_rect(cr, 1, 1, w - 2, h - 2, r);
  fill(cr, fill_c, 0.97);
  // Moving in by 2 more units and cutting the radius by the same 2 keeps this curve parallel to
  // the filled edge. With w = 96 the tile is 32 and r is 14.4, so the rounding ends at about 15 to
  // 17, well within the corner tile.
  rounded_rect(cr, 3, 3, w - 6, h - 6, r - 2);
  stroke(cr, border, 4);
  rounded_rect(cr, 10, 10, w - 20, h - 20, r - 8);
  stroke(cr, lighten(border, 0.45), 1.5);
}

void paint_emote(cairo_t* cr, const SpriteSpec& s, int frame) {
  // Unlike phase, this reaches 1 on the last frame, since an emote plays from a start to an end. A
  // single frame gives 0 and avoids dividing by zero.
  double w = s.width, h = s.height, t = s.frames > 1 ? static_cast<double>(frame) / (s.frames - 1) : 0;
  std::string shape = s.look.get("shape");
  if (shape == "sweat") {
    double y = h * (0.22 + 0.45 * t), size = w * (0.18 + 0.04 * std::sin(t * M_PI));
    double x = w * 0.55;
    // Fades over the last fifth: a is 1 at t = 0.8, 0.5 at 0.9 and 0 at the end, so the last frame
    // of several is empty. The fill, outline and highlight all use it, so they disappear together.
    double a = t > 0.8 ? (1 - t) * 5 : 1;
    cairo_move_to(cr, x, y - size * 1.6);
    cairo_curve_to(cr, x + size, y - size * 0.2, x + size, y + size, x, y + size);
    cairo_curve_to(cr, x - size, y + size, x - size, y - size * 0.2, x, y - size * 1.6);
    set_colour(cr, {0.55, 0.82, 1.0}, a);
    cairo_fill_preserve(cr);
    stroke(cr, {0.1, 0.35, 0.6}, w * 0.025, a);
    ellipse(cr, x - size * 0.35, y - size * 0.1, size * 0.18, size * 0.3);
    fill(cr, {1, 1, 1}, 0.8 * a);
  } else if (shape == "anger") {
    // Swells to 1.18 at t = 1/6, shrinks to 0.82 at the middle, swells again and ends at 1, the
    // size it began with.
    double pulse = 1 + 0.18 * std::sin(t * M_PI * 3);
    cairo_save(cr);
    // Moving the origin to the centre first makes the scaling and the quarter turns happen about
    // the middle of the sprite instead of its corner.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, pulse, pulse);
    for (int k = 0; k < 4; ++k) {
      // Each turn is an absolute angle, so the rotation has to be undone before the next one.
      // Without the inner save and restore the angles would add up to 0, 90, 270 and 540 degrees.
      cairo_save(cr);
      cairo_rotate(cr, k * M_PI / 2);
      cairo_new_path(cr);
      cairo_arc(cr, w * 0.22, -w * 0.22, w * 0.16, M_PI * 0.5, M_PI);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, {0.9, 0.1, 0.15}, w * 0.09);
      cairo_restore(cr);
    }
    cairo_restore(cr);
  } else {
    // surprise: an exclamation mark popping up, then settling with a shake
    double pop = t < 0.3 ? 0.3 + t / 0.3 * 0.9 : 1.0 + 0.2 * std::max(0.0, 0.5 - t);
    double shake = t > 0.3 ? std::sin(t * 40) * w * 0.03 : 0;
    // The mark grows from 0.3 towards 1.2 up to t = 0.3, drops to 1.04 and settles at 1 by t =
    // 0.5; the shake is zero until the growth is over. Saving here confines both to the mark, so
    // the two side strokes below stay in place.
    cairo_save(cr);
    cairo_translate(cr, w / 2 + shake, h / 2);
    cairo_scale(cr, pop, pop);
    cairo_move_to(cr, -w * 0.1, -h * 0.4);
    cairo_line_to(cr, w * 0.1, -h * 0.4);
    cairo_line_to(cr, w * 0.05, h * 0.12);
    cairo_line_to(cr, -w * 0.05, h * 0.12);
    cairo_close_path(cr);
    cairo_arc(cr, 0, h * 0.3, w * 0.08, 0, 2 * M_PI);
    set_colour(cr, {1, 0.85, 0.1});
    cairo_fill_preserve(cr);
    stroke(cr, {0.3, 0.15, 0}, w * 0.03);
    cairo_restore(cr);
    for (int k = -1; k <= 1; k += 2) {
      cairo_move_to(cr, w / 2 + k * w * 0.22, h * 0.2);
      cairo_line_to(cr, w / 2 + k * w * 0.38, h * 0.06);
      // The strokes are invisible at t = 0 and reach full opacity at t = 1/3.
      stroke(cr, {1, 0.85, 0.1}, w * 0.04, std::min(1.0, t * 3));
    }
  }
}

void paint_frame(cairo_t* cr, const SpriteSpec& s, int) {
  double w = s.width, h = s.height, hang = 110;
  Rng rng(s.name);
  // two cords from above
  for (double x : {w * 0.25, w * 0.75}) {
    // The cords reach 20 units below the top of the board, which is painted next and covers their
    // ends, so no gap shows.
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, hang + 20);
    stroke(cr, {0.25, 0.2, 0.15}, 8);
  }
  rounded_rect(cr, 10, hang, w - 20, h - hang - 10, 30);
  fill(cr, {0.42, 0.28, 0.15});
  rounded_rect(cr, 40, hang + 30, w - 80, h - hang - 70, 18);
  fill(cr, {0.97, 0.95, 0.9});
  std::string title = s.look.get("title", s.name);
  bool error = s.look.get("topic") == "error";
  draw_text(cr, title, w / 2, hang + 130, 84, error ? Rgb{0.8, 0.1, 0.1} : Rgb{0.22, 0.18, 0.3},
            Align::centre, Face::sans_bold);
  // Starts 40 below the title's baseline at hang + 130 and keeps 40 clear of the cream sheet on
  // the other three sides. Topics are drawn without clipping, so they rely on this box being large
  // enough for their fixed sizes.
  Box inner{80, hang + 170, w - 80, h - 80};
  topic_drawing(cr, s.look.get("topic"), inner, rng);
}

void paint_clip(cairo_t* cr, const SpriteSpec& s, int frame) {
  double w = s.width, h = s.height;
  int n = std::max(1, s.frames);
  // Runs from 0 to 1 inclusive, so motions written as whole half-turns of a sine end where they
  // began. A clip of one frame stays at 0.
  double t = n > 1 ? static_cast<double>(frame) / (n - 1) : 0;
  double hue = s.look.num("hue", 200);
  std::string motif = s.look.get("motif");
  // Seeded with the name alone, not the frame, so each frame draws the same random numbers and a
  // raindrop keeps its place and speed. Only t moves it.
  Rng rng(s.name);
  vertical_gradient(cr, 0, 0, w, h, hsv(hue, 0.45, 0.3), hsv(hue + 25, 0.5, 0.12));
  if (motif == "rain") {
    // a window: drops run down as the frames go on
    cairo_rectangle(cr, w * 0.2, h * 0.12, w * 0.6, h * 0.76);
    fill(cr, hsv(hue, 0.35, 0.45));
    for (int i = 0; i < 70; ++i) {
      double x = w * 0.2 + rng.range(0, w * 0.6), y0 = rng.range(0, h), speed = rng.range(0.6, 1.4);
      // The remainder wraps a drop from the bottom of the window back to its top. With h = 400, y0
      // = 100 and speed 1, t = 0.5 gives 48 + 300 = 348, and t = 0.6 gives 48 + 340 - 304 = 84.
      double y = h * 0.12 + std::fmod(y0 + t * h * speed, h * 0.76);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x - 3, y + 22);
      stroke(cr, {0.85, 0.9, 1}, 2.5, 0.7);
    }
    // The bars come after the drops so that the rain appears behind them. Both rectangles are in
    // one path and run the same way round, so the crossing is filled like the rest.
    cairo_rectangle(cr, w * 0.5 - 5, h * 0.12, 10, h * 0.76);
    cairo_rectangle(cr, w * 0.2, h * 0.5 - 5, w * 0.6, 10);
    fill(cr, {0.3, 0.2, 0.12});
  } else if (motif == "bed") {
    cairo_rectangle(cr, w * 0.15, h * 0.55, w * 0.7, h * 0.2);
    fill(cr, {0.9, 0.9, 0.86});
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * 0.55);
    // Rocks twice over the clip, by up to 0.25 radians or about 14 degrees, and is level on the
    // first and last frames. The circle below uses the same sine and so moves in step.
    cairo_rotate(cr, std::sin(t * 4 * M_PI) * 0.25);
    ellipse(cr, 0, 0, w * 0.22, h * 0.12);
    fill(cr, hsv(hue + 180, 0.5, 0.6));
    cairo_restore(cr);
    cairo_arc(cr, w * 0.25, h * 0.5 + std::sin(t * 4 * M_PI) * 12, h * 0.08, 0, 2 * M_PI);
    fill(cr, {0.96, 0.96, 0.93});
  } else if (motif == "train") {
    cairo_rectangle(cr, 0, h * 0.78, w, h * 0.04);
    fill(cr, {0.3, 0.3, 0.32});
    for (int k = 0; k < 6; ++k) {
      // The poles are w / 5 apart and there are six, which fills the wrap length of 1.2 w evenly,
      // so one that leaves on the left returns on the right in the right place. Adding 2 w keeps
      // the first argument positive (at least 1.4 w), as fmod would otherwise return negative
      // values and break the wrap.
      double px = std::fmod(k * w / 5 - t * w * 0.6 + w * 2, w * 1.2) - w * 0.1;
      cairo_rectangle(cr, px, h * 0.35, 8, h * 0.45);
      fill(cr, {0.2, 0.15, 0.1});
    }
    // Starts at -0.3 w, partly outside the picture, and ends at 0.6 w. Windows and wheels are
    // placed from tx, so they move with the carriage.
    double tx = -w * 0.3 + t * w * 0.9;
    rounded_rect(cr, tx, h * 0.5, w * 0.5, h * 0.26, 16);
    fill(cr, hsv(hue + 120, 0.6, 0.5));
    for (int k = 0; k < 4; ++k) {
      rounded_rect(cr, tx + 20 + k * w * 0.11, h * 0.55, w * 0.08, h * 0.09, 6);
      fill(cr, {1, 0.9, 0.6});
    }
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, tx + w * (0.08 + 0.17 * k), h * 0.77, h * 0.04, 0, 2 * M_PI);
      fill(cr, {0.1, 0.1, 0.1});
    }
  } else if (motif == "meal") {
    ellipse(cr, w * 0.5, h * 0.7, w * 0.25, h * 0.09);
    fill(cr, {0.96, 0.96, 0.94});
    double left = 1 - t;
    // The food shrinks with left, and the added 4 and 2 keep a crumb on the last frame, when left
    // is 0, instead of an ellipse with no size.
    ellipse(cr, w * 0.5, h * 0.68, w * 0.15 * left + 4, h * 0.05 * left + 2);
    fill(cr, {0.75, 0.45, 0.2});
    // the fork travels from the plate upwards and back
    double fy = h * 0.62 - std::sin(t * 6 * M_PI) * h * 0.3;
    // The sine makes three full swings, so fy moves between 0.32 and 0.92 of the height and the
    // stroke ends 0.3 of the height below it.
    cairo_move_to(cr, w * 0.65, fy);
    cairo_line_to(cr, w * 0.8, fy + h * 0.3);
    stroke(cr, {0.8, 0.8, 0.85}, 8);
  } else {
    // faces: a row of faces whose expressions change from frame to frame
    for (int k = 0; k < 3; ++k) {
      double cx = w * (0.25 + 0.25 * k), cy = h * 0.5 + std::sin(t * 2 * M_PI + k) * 20, r = h * 0.16;
      cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
      fill(cr, hsv(hue + k * 40, 0.3, 0.85));
      for (int side : {-1, 1}) {
        cairo_arc(cr, cx + side * r * 0.4, cy - r * 0.15, r * 0.1, 0, 2 * M_PI);
        fill(cr, {0.1, 0.1, 0.1});
      }
      // The offset of k * 2 keeps the faces from changing together. On frame 0 the sines are 0,
      // 0.91 and -0.76, so only the middle face smiles; a mood of exactly 0 counts as a frown. The
      // smile is the lower part of a circle and the frown the upper part of one placed further
      // down.
      double mood = std::sin(t * 3 * M_PI + k * 2);
      cairo_new_path(cr);
      if (mood > 0)
        cairo_arc(cr, cx, cy + r * 0.1, r * 0.4, 0.3, M_PI - 0.3);
      else
        cairo_arc(cr, cx, cy + r * 0.7, r * 0.4, M_PI + 0.3, 2 * M_PI - 0.3);
      stroke(cr, {0.1, 0.1, 0.1}, 5);
    }
  }
  // a marker that sweeps across, so that any two frames differ at a glance
  cairo_rectangle(cr, 0, h - 14, w, 14);
  fill(cr, {0, 0, 0}, 0.5);
  // Counting from frame + 1 gives the first frame a visible bar and the last a full one; with 8
  // frames on a width of 640 it grows by 80 a frame. As w is a double and comes first, the
  // division is not rounded down.
  cairo_rectangle(cr, 0, h - 14, w * (frame + 1) / n, 14);
  fill(cr, {1, 0.8, 0.3});
}

void paint_misc(cairo_t* cr, const SpriteSpec& s, int frame) {
  double w = s.width, h = s.height;
  std::string shape = s.look.get("shape");
  Rgb c = hex_colour(s.look.get("colour"), {0.5, 0.5, 0.5});
  if (shape == "solid") {
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, c);
  } else if (shape == "zone") {
    rounded_rect(cr, 2, 2, w - 4, h - 4, 16);
    fill(cr, {1, 1, 1}, 0.18);
    double dash[] = {16, 10};
    cairo_set_dash(cr, dash, 2, 0);
    rounded_rect(cr, 2, 2, w - 4, h - 4, 16);
    stroke(cr, {1, 1, 1}, 3, 0.6);
    // A dash pattern stays on the context until it is changed, so without this reset later strokes
    // on it would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
  } else if (shape == "curtain") {
    // side drapes and a scalloped valance; the middle stays open
    auto drape = [&](double x0, double x1) {
      int folds = 7;
      for (int k = 0; k < folds; ++k) {
        double fx = x0 + (x1 - x0) * k / folds, fw = (x1 - x0) / folds;
        cairo_pattern_t* p = cairo_pattern_create_linear(fx, 0, fx + fw, 0);
        Rgb lit = lighten(c, 0.15), dark = scale(c, 0.55);
        cairo_pattern_add_color_stop_rgb(p, 0, dark.r, dark.g, dark.b);
        cairo_pattern_add_color_stop_rgb(p, 0.5, lit.r, lit.g, lit.b);
        cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
        // One unit wider than the fold, so neighbouring folds overlap and no thin line of
        // background shows between them.
        cairo_rectangle(cr, fx, 0, fw + 1, h);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
      }
    };
    drape(0, w * 0.2);
    drape(w * 0.8, w);
    for (double x : {w * 0.2, w * 0.8}) {
      ellipse(cr, x, h * 0.62, w * 0.02, h * 0.03);
      fill(cr, {0.95, 0.78, 0.3});
    }
    // Painted after the drapes so that it covers their tops. The twelve scallops hang from its
    // lower edge, and each arc is built twice because fill clears the path before the gold trim
    // can use it.
    cairo_rectangle(cr, 0, 0, w, h * 0.1);
    fill(cr, scale(c, 0.8));
    for (int k = 0; k < 12; ++k) {
      double x = w * k / 12, sw = w / 12;
      cairo_new_path(cr);
      cairo_arc(cr, x + sw / 2, h * 0.1, sw / 2, 0, M_PI);
      fill(cr, scale(c, 0.8));
      cairo_new_path(cr);
      cairo_arc(cr, x + sw / 2, h * 0.1, sw / 2, 0, M_PI);
      stroke(cr, {0.95, 0.78, 0.3}, 10);
    }
  } else if (shape == "spotlight") {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.55, h * 0.2, w / 2, h * 0.55, w * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.8, 0.08);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.05, 0.04, 0.08, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.75);
    cairo_set_source(cr, p);
    // Covers the whole sprite. Beyond the outer circle the gradient keeps its last colour, so
    // corners further out than 0.6 w are as dark as the rim.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  } else if (shape == "log_bg") {
    vertical_gradient(cr, 0, 0, w, h, {0.04, 0.05, 0.09}, {0.02, 0.02, 0.04}, 0.86, 0.92);
    for (double y = 60; y < h; y += 72) {
      cairo_rectangle(cr, w * 0.17, y, w * 0.66, 1);
      fill(cr, {1, 1, 1}, 0.04);
    }
  } else if (shape == "probe") {
    double cell = w / 8;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        cairo_rectangle(cr, x * cell, y * cell, cell, cell);
        // Adding the frame swaps the two colours on each step, so neighbouring frames are
        // opposites as well as numbered. Cells are an eighth of the width in both directions, so
        // the board is square whatever the height.
        fill(cr, (x + y + frame) % 2 ? Rgb{0.9, 0.9, 0.9} : Rgb{0.3, 0.5, 0.9});
      }
    draw_text_outlined(cr, std::to_string(frame), w / 2, h / 2 + 36, 100, {1, 1, 1}, Align::centre,
                       Face::sans_bold);
  } else if (shape == "sketches") {
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, {0.95, 0.93, 0.86});
    // The frame number is part of the seed here, so each page gets its own strokes; the clips
    // leave it out to keep theirs steady.
    Rng rng(s.name + std::to_string(frame));
    const char* titles[] = {"the bedroom", "the family", "the chief clerk", "the sister", "the bug"};
    set_colour(cr, {0.3, 0.3, 0.34}, 0.7);
    cairo_set_line_width(cr, 3);
    // loose pencil strokes around a figure
    double cx = w / 2, cy = h * 0.5;
    for (int k = 0; k < 40; ++k) {
      double a = rng.range(0, 2 * M_PI), r0 = rng.range(60, 220);
      cairo_move_to(cr, cx + std::cos(a) * r0, cy + std::sin(a) * r0 * 1.3);
      cairo_curve_to(cr, cx + rng.range(-200, 200), cy + rng.range(-260, 260), cx + rng.range(-200, 200),
                     cy + rng.range(-260, 260), cx + std::cos(a + 1) * r0, cy + std::sin(a + 1) * r0 * 1.3);
    }
    // The forty curves are stroked as one path. At an opacity of 0.7, separate strokes would
    // darken wherever two of them cross.
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - 170, 70, 0, 2 * M_PI);
    stroke(cr, {0.2, 0.2, 0.24}, 5, 0.8);
    draw_text(cr, "Sketch " + std::to_string(frame + 1) + ": " + titles[frame % 5], 40, h - 40, 40,
              {0.25, 0.25, 0.3}, Align::left, Face::serif_italic);
  } else if (shape == "croach") {
    // a small bug walking: legs swing with the frames
    double swing = std::sin(frame * M_PI / 2) * 8;
    set_colour(cr, {0.25, 0.15, 0.08});
    cairo_set_line_width(cr, 4);
    // The swing goes 0, 8, 0, -8 over four frames. The middle leg pair has the opposite sign to
    // the outer two, and the upper and lower ends of a pair move apart. The body is painted later,
    // over the point where they meet.
    for (int k = 0; k < 3; ++k) {
      double x = w * (0.3 + 0.2 * k);
      double sgn = k % 2 ? 1 : -1;
      cairo_move_to(cr, x, h * 0.5);
      cairo_line_to(cr, x + sgn * swing, h * 0.08);
      cairo_move_to(cr, x, h * 0.5);
      cairo_line_to(cr, x - sgn * swing, h * 0.92);
    }
    cairo_stroke(cr);
    ellipse(cr, w * 0.45, h * 0.5, w * 0.3, h * 0.26);
    fill(cr, {0.4, 0.25, 0.12});
    cairo_arc(cr, w * 0.8, h * 0.5, h * 0.16, 0, 2 * M_PI);
    fill(cr, {0.3, 0.18, 0.08});
  } else {
    // A shape with no branch of its own becomes a block labelled with the sprite's name, so it can
    // be recognised by sight.
    rounded_rect(cr, 2, 2, w - 4, h - 4, 8);
    fill(cr, c, 0.8);
    draw_text(cr, s.name, w / 2, h / 2, std::max(10.0, h * 0.15), {1, 1, 1}, Align::centre);
  }
}

}  // namespace assetgen
