// Untextured shapes and user triangle lists.
#include <algorithm>
#include <cmath>

#include "platform/gfx/draw.hpp"
#include "platform/gfx/internal.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace platform::gfx {
namespace {

// Turns basic shapes and caller-supplied vertex lists into vertices for the shared batch, so
// drawing order and GL state stay with the batcher. The shape functions reduce their input to
// quads and triangles on texture 0, with the current draw alpha packed into the vertex colours.
// Simpler variants forward to the fuller ones, and circles and ellipses meet in one routine.
// Vertex lists keep their own primitive mode, colours and alpha, and may be textured from a sprite
// frame or a surface.
constexpr double pi = 3.14159265358979323846;

// The draw alpha is read here and stored in the vertex, so changing it later leaves shapes already
// batched as they were. An alpha of 0.5 packs as 128.
std::uint32_t draw_rgba(int colour) {
  return detail::pack_colour(colour, draw_get_alpha());
}

void triangle(double x1, double y1, double x2, double y2, double x3, double y3, std::uint32_t c1,
              std::uint32_t c2, std::uint32_t c3) {
  // The room is filled at once, because another reservation may flush the batch.
  detail::BatchVertex* v = detail::batch_reserve(0, false, GL_TRIANGLES, 3);
  v[0] = {static_cast<float>(x1), static_cast<float>(y1), 0, 0, c1};
  v[1] = {static_cast<float>(x2), static_cast<float>(y2), 0, 0, c2};
  v[2] = {static_cast<float>(x3), static_cast<float>(y3), 0, 0, c3};
}

// Corners and colours both run top left, top right, bottom right, bottom left; x2 and y2 are the
// far edges, so a one-pixel quad needs x1 + 1.
void quad(double x1, double y1, double x2, double y2, const std::uint32_t (&c)[4]) {
  float px[4] = {static_cast<float>(x1), static_cast<float>(x2), static_cast<float>(x2),
                 static_cast<float>(x1)};
  float py[4] = {static_cast<float>(y1), static_cast<float>(y1), static_cast<float>(y2),
                 static_cast<float>(y2)};
  detail::push_quad(0, false, px, py, 0, 0, 0, 0, c);
}

// A line as a quad of `width` pixels centred on it.
void thick_line(double x1, double y1, double x2, double y2, double width, std::uint32_t c1,
                std::uint32_t c2) {
  double dx = x2 - x1, dy = y2 - y1;
  double len = std::hypot(dx, dy);
  // A line of no length has no direction and would divide by zero below. The negated test also
  // turns away a NaN width.
  if (len == 0 || !(width > 0)) return;
  // The line's normal scaled to half the width: from (0, 0) to (10, 0) with width 2 it is (0, 1),
  // so the quad spans y from -1 to 1.
  double nx = -dy / len * width * 0.5, ny = dx / len * width * 0.5;
  float px[4] = {static_cast<float>(x1 + nx), static_cast<float>(x2 + nx), static_cast<float>(x2 - nx),
                 static_cast<float>(x1 - nx)};
  float py[4] = {static_cast<float>(y1 + ny), static_cast<float>(y2 + ny), static_cast<float>(y2 - ny),
                 static_cast<float>(y1 - ny)};
  // Corners 0 and 3 lie at the start and 1 and 2 at the end, so the colour blends along the line,
  // not across it.
  std::uint32_t c[4] = {c1, c2, c2, c1};
  detail::push_quad(0, false, px, py, 0, 0, 0, 0, c);
}

// Larger radii get more segments, within limits: radius 10 gives 16, radius 40 gives 30 and radius
// 200 gives 128.
int segments_for(double rx, double ry) {
  double r = std::max(std::abs(rx), std::abs(ry));
  return std::clamp(static_cast<int>(std::ceil(r * 0.75)), 16, 128);
}

void ellipse(double cx, double cy, double rx, double ry, int centre, int edge, bool outline) {
  // One NaN or infinity makes the sum non-finite, so a single test covers all four values before
  // the radius is converted to an integer.
  if (!detail::gl() || !std::isfinite(cx + cy + rx + ry)) return;
  int n = segments_for(rx, ry);
  std::uint32_t cc = draw_rgba(centre), ce = draw_rgba(edge);
  // Starts at angle 0, the rightmost point. Each step joins the previous point to the next, and
  // step n comes back round to close the shape.
  double px = cx + rx, py = cy;
  for (int i = 1; i <= n; ++i) {
    double a = 2 * pi * i / n;
    double x = cx + std::cos(a) * rx, y = cy - std::sin(a) * ry;
    if (outline) {
      thick_line(px, py, x, y, 1, ce, ce);
    } else {
      triangle(cx, cy, px, py, x, y, cc, ce, ce);
    }
    px = x;
    py = y;
  }
}

GLenum gl_mode(Primitive kind) {
  switch (kind) {
    case Primitive::TriangleList:
      return GL_TRIANGLES;
    case Primitive::TriangleStrip:
      return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan:
      return GL_TRIANGLE_FAN;
    case Primitive::LineList:
      return GL_LINES;
    case Primitive::LineStrip:
      return GL_LINE_STRIP;
    case Primitive::PointList:
      return GL_POINTS;
  }
  return GL_TRIANGLES;
}

}  // namespace

void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
  int c = draw_get_colour();
  draw_rectangle_colour(x1, y1, x2, y2, c, c, c, c, outline);
}

void draw_rectangle_colour(double x1, double y1, double x2, double y2, int c1, int c2, int c3, int c4,
                           bool outline) {
  if (!detail::gl()) return;
  // The colours belong to corners, so they are swapped along with the coordinates: a left corner
  // given at x = 10 with the right one at 0 keeps its colour at x = 10.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(c1, c2);
    std::swap(c4, c3);
  }
  if (y2 < y1) {
    std::swap(y1, y2);
    std::swap(c1, c4);
    std::swap(c2, c3);
  }
  std::uint32_t c[4] = {draw_rgba(c1), draw_rgba(c2), draw_rgba(c3), draw_rgba(c4)};
  if (!outline) {
    quad(x1, y1, x2, y2, c);
    return;
  }
  // Pixels x1..x2 and y1..y2 inclusive: strips one pixel wide along the inside edges.
  double r = x2 + 1, b = y2 + 1;
  quad(x1, y1, r, y1 + 1, {c[0], c[1], c[1], c[0]});
  quad(x1, b - 1, r, b, {c[3], c[2], c[2], c[3]});
  // The sides fill only the rows between the two strips, so translucent corners are not blended
  // twice. With y1 = 2 and y2 = 3 the strips already meet and no side is left.
  if (b - 1 > y1 + 1) {
    quad(x1, y1 + 1, x1 + 1, b - 1, {c[0], c[0], c[3], c[3]});
    quad(r - 1, y1 + 1, r, b - 1, {c[1], c[1], c[2], c[2]});
  }
}

void draw_line(double x1, double y1, double x2, double y2) {
  draw_line_width(x1, y1, x2, y2, 1);
}

void draw_line_width(double x1, double y1, double x2, double y2, double width) {
  int c = draw_get_colour();
  draw_line_width_colour(x1, y1, x2, y2, width, c, c);
}

void draw_line_width_colour(double x1, double y1, double x2, double y2, double width, int c1, int c2) {
  if (!detail::gl() || !std::isfinite(x1 + y1 + x2 + y2 + width)) return;
  thick_line(x1, y1, x2, y2, width, draw_rgba(c1), draw_rgba(c2));
}

void draw_arrow(double x1, double y1, double x2, double y2, double size) {
  if (!detail::gl() || !std::isfinite(x1 + y1 + x2 + y2 + size)) return;
  double dx = x2 - x1, dy = y2 - y1;
  double len = std::hypot(dx, dy);
  if (len == 0) return;
  std::uint32_t c = draw_rgba(draw_get_colour());
  // The head is never longer than the arrow, and the sign of the size is ignored.
  double head = std::min(std::abs(size), len);
  double ux = dx / len, uy = dy / len;
  double bx = x2 - ux * head, by = y2 - uy * head;
  // The shaft ends at the base of the head, so the two do not overlap. For (0, 0) to (10, 0) with
  // size 4 the base is at x = 6 and the head's back corners are (6, 2) and (6, -2).
  thick_line(x1, y1, bx, by, 1, c, c);
  double hw = head * 0.5;
  triangle(x2, y2, bx - uy * hw, by + ux * hw, bx + uy * hw, by - ux * hw, c, c, c);
}

void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
  if (!detail::gl()) return;
  std::uint32_t c = draw_rgba(draw_get_colour());
  if (outline) {
    thick_line(x1, y1, x2, y2, 1, c, c);
    thick_line(x2, y2, x3, y3, 1, c, c);
    thick_line(x3, y3, x1, y1, 1, c, c);
  } else {
    triangle(x1, y1, x2, y2, x3, y3, c, c, c);
  }
}

void draw_circle(double x, double y, double r, bool outline) {
  int c = draw_get_colour();
  ellipse(x, y, r, r, c, c, outline);
}

void draw_circle_colour(double x, double y, double r, int centre, int edge, bool outline) {
  ellipse(x, y, r, r, centre, edge, outline);
}

void draw_ellipse(double x1, double y1, double x2, double y2, bool outline) {
  int c = draw_get_colour();
  draw_ellipse_colour(x1, y1, x2, y2, c, c, outline);
}

void draw_ellipse_colour(double x1, double y1, double x2, double y2, int centre, int edge, bool outline) {
  // The box's corners may come in either order: 0 to 10 by 0 to 4 gives centre (5, 2) and radii 5
  // and 2.
  ellipse((x1 + x2) * 0.5, (y1 + y2) * 0.5, std::abs(x2 - x1) * 0.5, std::abs(y2 - y1) * 0.5, centre, edge,
          outline);
}

void draw_point(double x, double y) {
  if (!detail::gl()) return;
  std::uint32_t c = draw_rgba(draw_get_colour());
  quad(x, y, x + 1, y + 1, {c, c, c, c});
}

void draw_primitive(Primitive kind, std::span<const Vertex> vertices, const Texture& texture) {
  if (!detail::gl() || vertices.empty()) return;
  GLenum mode = gl_mode(kind);
  std::size_t count = vertices.size();
  // Incomplete primitives at the end are dropped.
  if (mode == GL_TRIANGLES) count -= count % 3;
  if (mode == GL_LINES) count -= count % 2;
  if ((mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) && count < 3) return;
  // Reached with nothing left when, say, a triangle list held only two vertices.
  if (count == 0) return;
  bool textured = texture.valid() && texture.id != 0;
  // Vertex coordinates run 0 to 1 over the image, which may be just part of a texture: with u0 =
  // 0.25 and u1 = 0.75, a u of 0.5 samples at 0.5 and a u of 1 at 0.75.
  float u0 = textured ? texture.u0 : 0, v0 = textured ? texture.v0 : 0;
  float du = textured ? texture.u1 - texture.u0 : 0, dv = textured ? texture.v1 - texture.v0 : 0;
  detail::BatchVertex* out = detail::batch_reserve(textured ? texture.id : 0, textured && texture.whole, mode,
                                                   static_cast<int>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    out[i] = {v.x, v.y, u0 + v.u * du, v0 + v.v * dv, detail::pack_colour(v.colour, v.alpha)};
  }
}

void draw_primitive_sprite(Primitive kind, std::span<const Vertex> vertices, int sprite, double frame) {
  // Checked before the frame is fetched, since fetching may decode the sprite.
  if (!detail::gl() || !sprite_exists(sprite)) return;
  draw_primitive(kind, vertices, detail::sprite_frame_texture(sprite, frame));
}

void draw_primitive_surface(Primitive kind, std::span<const Vertex> vertices, int surface) {
  // A surface cannot be sampled while it is being drawn into; GL leaves the result undefined.
  if (!surface_exists(surface) || surface == surface_get_target()) return;
  draw_primitive(kind, vertices, surface_get_texture(surface));
}

}  // namespace platform::gfx
