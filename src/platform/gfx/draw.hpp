#pragma once
// Immediate-mode 2D drawing: the global draw state and everything that puts pixels on the
// current target (the application surface during the room's views, the window during the
// GUI pass, or a surface made the target with surface_set_target).
//
// Conventions
// - Coordinates are pixels of the current view or target, y down.
// - Angles are degrees counter-clockwise on screen.
// - Colours are 24-bit integers with red in the low byte and blue in the high byte.
// - Four corner colours are given top-left, top-right, bottom-right, bottom-left.
// - Draws are batched; a change of texture, blend mode, filter, repeat, shader or target
//   flushes the batch. On the `none` device every draw does nothing.
#include <cstdint>
#include <span>

#include "platform/gfx/texture.hpp"

namespace platform::gfx {

// ---- colours ----
constexpr int c_black = 0x000000;
constexpr int c_white = 0xFFFFFF;
constexpr int c_red = 0x0000FF;
constexpr int c_green = 0x00FF00;
constexpr int c_blue = 0xFF0000;
constexpr int c_yellow = 0x00FFFF;
constexpr int c_magenta = 0xFF00FF;
constexpr int c_grey = 0x808080;

constexpr int make_colour_rgb(int r, int g, int b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int colour_get_red(int c) {
  return c & 0xFF;
}
constexpr int colour_get_green(int c) {
  return (c >> 8) & 0xFF;
}
constexpr int colour_get_blue(int c) {
  return (c >> 16) & 0xFF;
}
// Each channel blended linearly; t is clamped to 0..1.
int merge_colour(int a, int b, double t);

// ---- draw state ----
enum class HAlign { Left = 0, Center = 1, Right = 2 };
enum class VAlign { Top = 0, Middle = 1, Bottom = 2 };

// Normal blending uses the source alpha for colour and (one, one minus source alpha) for
// alpha, so that drawing onto a transparent surface leaves the source's alpha there.
enum class BlendMode {
  Normal,    // source over destination
  Add,       // destination + source x source alpha
  Subtract,  // destination x (1 - source colour)
  Custom,    // the factors given to draw_set_blend_mode_ext
};

enum class BlendFactor {
  Zero,
  One,
  SrcColour,
  InvSrcColour,
  SrcAlpha,
  InvSrcAlpha,
  DestAlpha,
  InvDestAlpha,
  DestColour,
  InvDestColour,
  SrcAlphaSaturate,
};

struct BlendState {
  BlendMode mode = BlendMode::Normal;
  // The factors in force (filled in for the predefined modes too).
  BlendFactor src = BlendFactor::SrcAlpha, dst = BlendFactor::InvSrcAlpha;
  BlendFactor src_alpha = BlendFactor::One, dst_alpha = BlendFactor::InvSrcAlpha;
  bool operator==(const BlendState&) const = default;
};

void draw_set_colour(int colour);
int draw_get_colour();
void draw_set_alpha(double alpha);  // clamped to 0..1
double draw_get_alpha();
// -1 selects the built-in default font.
void draw_set_font(int font);
int draw_get_font();
void draw_set_halign(HAlign h);
HAlign draw_get_halign();
void draw_set_valign(VAlign v);
VAlign draw_get_valign();

void draw_set_blend_mode(BlendMode mode);  // Custom keeps the last custom factors
// The same factors for colour and alpha.
void draw_set_blend_mode_ext(BlendFactor src, BlendFactor dst);
void draw_set_blend_mode_ext_sep(BlendFactor src, BlendFactor dst, BlendFactor src_alpha,
                                 BlendFactor dst_alpha);
BlendState draw_get_blend_mode();
void draw_set_blend_state(const BlendState& state);
// Blending off: sources replace the destination, alpha included.
void draw_set_blend_enable(bool on);
bool draw_get_blend_enable();
void draw_set_texture_filter(bool linear);  // off (nearest) by default
bool draw_get_texture_filter();
// On: texture coordinates outside an image repeat it (regions past a surface's edge,
// meshes with coordinates beyond 0..1). Off: they are clipped away or clamped.
void draw_set_texture_repeat(bool on);
bool draw_get_texture_repeat();
// Back to the defaults: white, alpha 1, default font, left/top, normal blending on,
// filter off, repeat off, no shader.
void draw_reset_state();

// Clears the current target (the whole target, ignoring views and blending).
void draw_clear(int colour);
void draw_clear_alpha(int colour, double alpha);

// ---- shapes (draw colour and draw alpha unless colours are given) ----
// Filled: the area from (x1, y1) to (x2, y2). Outline: one-pixel lines through the pixels
// x1..x2 and y1..y2 inclusive.
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
void draw_rectangle_colour(double x1, double y1, double x2, double y2, int c1, int c2, int c3, int c4,
                           bool outline);
void draw_line(double x1, double y1, double x2, double y2);
void draw_line_width(double x1, double y1, double x2, double y2, double width);
void draw_line_width_colour(double x1, double y1, double x2, double y2, double width, int c1, int c2);
// A line with a filled head of `size` pixels at (x2, y2).
void draw_arrow(double x1, double y1, double x2, double y2, double size);
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void draw_circle(double x, double y, double r, bool outline);
void draw_circle_colour(double x, double y, double r, int centre, int edge, bool outline);
// The ellipse inside the bounding box (x1, y1)-(x2, y2).
void draw_ellipse(double x1, double y1, double x2, double y2, bool outline);
void draw_ellipse_colour(double x1, double y1, double x2, double y2, int centre, int edge, bool outline);
void draw_point(double x, double y);

// ---- sprites ----
// The frame is taken as floor(frame) modulo the sprite's frame count (negative frames wrap).
// Whole-frame draws honour the sprite's origin: it lands on (x, y) and is the pivot.
void draw_sprite(int sprite, double frame, double x, double y);
void draw_sprite_ext(int sprite, double frame, double x, double y, double xscale, double yscale, double rot,
                     int colour, double alpha);
// Part draws place the part's top-left corner at (x, y) and rotate about it; the origin is
// not used. A part reaching outside the frame is clipped to it, or, with texture repeat
// on, repeats the frame.
void draw_sprite_part(int sprite, double frame, double left, double top, double width, double height,
                      double x, double y);
void draw_sprite_part_ext(int sprite, double frame, double left, double top, double width, double height,
                          double x, double y, double xscale, double yscale, int colour, double alpha);
void draw_sprite_general(int sprite, double frame, double left, double top, double width, double height,
                         double x, double y, double xscale, double yscale, double rot, int c1, int c2, int c3,
                         int c4, double alpha);
// The whole frame stretched over the rectangle at (x, y) of width x height; no origin.
void draw_sprite_stretched(int sprite, double frame, double x, double y, double width, double height);
void draw_sprite_stretched_ext(int sprite, double frame, double x, double y, double width, double height,
                               int colour, double alpha);
// Repeats the frame over the whole visible area (the view, or the target surface) so that
// one repetition's origin lands on (x, y).
void draw_sprite_tiled(int sprite, double frame, double x, double y);
void draw_sprite_tiled_ext(int sprite, double frame, double x, double y, double xscale, double yscale,
                           int colour, double alpha);

// ---- surfaces (surfaces have no origin; (x, y) is the top-left corner) ----
void draw_surface(int surface, double x, double y);
void draw_surface_ext(int surface, double x, double y, double xscale, double yscale, double rot, int colour,
                      double alpha);
void draw_surface_stretched(int surface, double x, double y, double width, double height);
void draw_surface_stretched_ext(int surface, double x, double y, double width, double height, int colour,
                                double alpha);
void draw_surface_part(int surface, double left, double top, double width, double height, double x, double y);
void draw_surface_part_ext(int surface, double left, double top, double width, double height, double x,
                           double y, double xscale, double yscale, int colour, double alpha);
void draw_surface_general(int surface, double left, double top, double width, double height, double x,
                          double y, double xscale, double yscale, double rot, int c1, int c2, int c3, int c4,
                          double alpha);
void draw_surface_tiled(int surface, double x, double y);
void draw_surface_tiled_ext(int surface, double x, double y, double xscale, double yscale, int colour,
                            double alpha);

// ---- any texture (a sprite frame or surface from sprite_get_texture / surface_get_texture) ----
void draw_texture_general(const Texture& texture, double left, double top, double width, double height,
                          double x, double y, double xscale, double yscale, double rot, int c1, int c2,
                          int c3, int c4, double alpha);

// ---- textured triangles ----
// u and v run from 0 to 1 over the image (the frame or the surface), whatever page it
// lives on. Untextured: pass a default Texture{}.
struct Vertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  int colour = c_white;
  float alpha = 1;
};
enum class Primitive { TriangleList, TriangleStrip, TriangleFan, LineList, LineStrip, PointList };
void draw_primitive(Primitive kind, std::span<const Vertex> vertices, const Texture& texture = {});
void draw_primitive_sprite(Primitive kind, std::span<const Vertex> vertices, int sprite, double frame);
void draw_primitive_surface(Primitive kind, std::span<const Vertex> vertices, int surface);

// ---- the cursor ----
// Draws the cursor sprite at a GUI position, above everything; the runtime calls it after
// the GUI pass.
void draw_cursor_sprite(int sprite, double x, double y, double frame = 0);

// Sends the pending batch to GL now (render tests call it before reading pixels; the
// read functions do it themselves).
void draw_flush();

// ---- statistics of the last presented frame (for the debug overlay and benchmarks) ----
struct DrawStats {
  int batches = 0;   // GL draw calls
  int vertices = 0;  // vertices sent
  int flushes_by_state = 0;
  // The frame was drawn; false when it was the same as the frame before and nothing else
  // had changed, so the picture shown was kept.
  bool drawn = true;
  // Pixels of the application surface drawn again: -1 for all of it, else the part that
  // changed from the frame before (the rest kept what that frame left).
  std::int64_t surface_pixels_drawn = -1;
};
DrawStats draw_stats_last_frame();

}  // namespace platform::gfx
