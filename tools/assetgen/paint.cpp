/*
 * Supplies the colour arithmetic, path shapes, gradients and text drawing that the sprite painters
 * share, and picks the painter for a sprite's kind. Colours are fractions from 0 to 1. The shape
 * helpers add to cairo's current path and leave filling or stroking to the caller, while the
 * gradient, glow and text functions paint at once. paint_sprite calls one painter by comparing the
 * kind with fixed names, and known_sprite_kind answers from a separate list of the same names, so
 * the two must change together.
 */
#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen {

// Splits the hue circle into six sectors of 60 degrees and blends within one. Hue 210 at full s
// and v gives h = 3.5, so sector 3 with f = 0.5 and the colour {0, 0.5, 1}.
Rgb hsv(double hue_degrees, double s, double v) {
  double h = std::fmod(hue_degrees, 360.0);
  // fmod keeps the sign of its input: -30 stays -30 and is moved to 330 here.
  if (h < 0) h += 360.0;
  h /= 60.0;
  int i = static_cast<int>(h);
  double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

Rgb hex_colour(const std::string& text, Rgb fallback) {
  // Takes exactly '#' and six digits: "#ff8000" becomes {1, 0.502, 0}. Other lengths give the
  // fallback.
  if (text.size() != 7 || text[0] != '#') return fallback;
  char* end = nullptr;
  long v = std::strtol(text.c_str() + 1, &end, 16);
  // strtol stops at the first character that is not a hex digit, so anything but the terminator
  // here means bad text.
  if (*end != '\0') return fallback;
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// t = 0 gives a and t = 1 gives b; t is not clamped.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Clamps, so a factor above 1 brightens until a channel reaches 1.
Rgb scale(Rgb c, double f) {
  return {std::clamp(c.r * f, 0.0, 1.0), std::clamp(c.g * f, 0.0, 1.0), std::clamp(c.b * f, 0.0, 1.0)};
}
Rgb lighten(Rgb c, double t) {
  return mix(c, {1, 1, 1}, t);
}

void set_colour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is held to half the shorter side, so the corners cannot overlap: a 100 x 20 box
  // asked for 30 gets 10.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Starts a fresh sub-path so that no line runs in from an earlier shape. Cairo joins the four
  // corner arcs with straight edges.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // Adds nothing for a radius of zero or less, where scaling would make the matrix unusable.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path survives the restore but the scaling does not, so a later stroke has an even width
  // instead of a stretched one.
  cairo_restore(cr);
}

void vertical_gradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom,
                       double alpha_top, double alpha_bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha_top);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha_bottom);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern; this releases the one from
  // creation.
  cairo_pattern_destroy(p);
}

void radial_glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
  // The rim has the same colour at alpha 0, so the glow fades out without a visible edge.
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

namespace {

void select_face(cairo_t* cr, Face face) {
  switch (face) {
    case Face::sans:
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      break;
    case Face::sans_bold:
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      break;
    case Face::serif:
      cairo_select_font_face(cr, "EB Garamond", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      break;
    case Face::serif_bold:
      cairo_select_font_face(cr, "EB Garamond", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      break;
    case Face::serif_italic:
      cairo_select_font_face(cr, "EB Garamond", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
      break;
    case Face::mono:
      cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      break;
  }
}

// Face and size must be set beforehand, as the extents depend on them. With x = 100 and an advance
// of 40 the text starts at 80 when centred and at 60 when right-aligned.
double aligned_x(cairo_t* cr, const std::string& text, double x, Align align, double& advance) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  advance = ext.x_advance;
  if (align == Align::centre) return x - ext.x_advance / 2;
  if (align == Align::right) return x - ext.x_advance;
  return x;
}

}  // namespace

double draw_text(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c, Align align,
                 Face face, double alpha) {
  cairo_save(cr);
  select_face(cr, face);
  cairo_set_font_size(cr, size);
  double advance = 0;
  double left = aligned_x(cr, text, x, align, advance);
  set_colour(cr, c, alpha);
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
  return advance;
}

void draw_text_outlined(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c,
                        Align align, Face face, double outline) {
  cairo_save(cr);
  select_face(cr, face);
  cairo_set_font_size(cr, size);
  double advance = 0;
  double left = aligned_x(cr, text, x, align, advance);
  cairo_move_to(cr, left, y);
  cairo_text_path(cr, text.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A stroke is centred on the letter edge and the fill then covers its inner half, so it is drawn
  // twice as wide: outline 3 strokes 6 and shows 3.
  cairo_set_line_width(cr, outline * 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
  // Preserving keeps the letter path for the fill that follows.
  cairo_stroke_preserve(cr);
  set_colour(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

bool known_sprite_kind(const std::string& kind) {
  static const char* kinds[] = {"background", "card",   "body",   "face",   "attachment", "emote",
                                "textbox",    "prompt", "button", "option", "icon",       "clip",
                                "nineslice",  "cursor", "logo",   "frame",  "misc"};
  for (const char* k : kinds)
    if (kind == k) return true;
  return false;
}

// Returns false without drawing when the kind matches no name.
bool paint_sprite(cairo_t* cr, const SpriteSpec& s, int frame) {
  const std::string& k = s.kind;
  if (k == "background")
    paint_background(cr, s, frame);
  else if (k == "card")
    paint_card(cr, s, frame);
  else if (k == "logo")
    paint_logo(cr, s, frame);
  else if (k == "body")
    paint_body(cr, s, frame);
  else if (k == "face")
    paint_face(cr, s, frame);
  else if (k == "attachment")
    paint_attachment(cr, s, frame);
  else if (k == "textbox")
    paint_textbox(cr, s, frame);
  else if (k == "prompt")
    paint_prompt(cr, s, frame);
  else if (k == "button")
    paint_button(cr, s, frame);
  else if (k == "option")
    paint_option(cr, s, frame);
  else if (k == "icon")
    paint_icon(cr, s, frame);
  else if (k == "cursor")
    paint_cursor(cr, s, frame);
  else if (k == "nineslice")
    paint_nineslice(cr, s, frame);
  else if (k == "emote")
    paint_emote(cr, s, frame);
  else if (k == "frame")
    paint_frame(cr, s, frame);
  else if (k == "clip")
    paint_clip(cr, s, frame);
  else if (k == "misc")
    paint_misc(cr, s, frame);
  else
    return false;
  return true;
}

}  // namespace assetgen
