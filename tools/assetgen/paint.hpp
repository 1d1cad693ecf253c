#pragma once
// Cairo helpers shared by the sprite painters, and the painters' entry points.
#include <cairo.h>

#include <string>

#include "common.hpp"

namespace assetgen {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb hsv(double hue_degrees, double s, double v);
Rgb hex_colour(const std::string& text, Rgb fallback = {1, 1, 1});
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double f);
Rgb lighten(Rgb c, double t);  // towards white

void set_colour(cairo_t* cr, Rgb c, double alpha = 1);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void vertical_gradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom,
                       double alpha_top = 1, double alpha_bottom = 1);
void radial_glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);

enum class Align { left, centre, right };
enum class Face { sans, sans_bold, serif, serif_bold, serif_italic, mono };
// Draws text with its baseline at y; returns the advance width.
double draw_text(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c,
                 Align align = Align::left, Face face = Face::sans, double alpha = 1);
// Text with a soft dark outline, readable over any picture.
void draw_text_outlined(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c,
                        Align align, Face face, double outline = 3);

// Each painter draws frame `frame` of the sprite into the rectangle (0, 0, width, height).
void paint_background(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_card(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_logo(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_body(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_face(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_attachment(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_textbox(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_prompt(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_button(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_option(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_icon(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_cursor(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_nineslice(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_emote(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_frame(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_clip(cairo_t* cr, const SpriteSpec& s, int frame);
void paint_misc(cairo_t* cr, const SpriteSpec& s, int frame);

// Dispatch on the kind; false for a kind the generator does not know.
bool paint_sprite(cairo_t* cr, const SpriteSpec& s, int frame);
bool known_sprite_kind(const std::string& kind);

}  // namespace assetgen
