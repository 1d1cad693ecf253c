// Drawing sprite frames, surfaces and textures as quads: whole, part, stretched, general
// and tiled, with clipping to the image or texture repeat.
#include <algorithm>
#include <cmath>

#include "platform/gfx/draw.hpp"
#include "platform/gfx/internal.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
namespace {

// Turns parts of images into textured quads. Sprite and surface calls resolve a handle to a
// Texture and lead to draw_texture_general, which clips the part to the image or repeats it and
// hands each piece to emit for corners, colours and texture coordinates. Tiled calls pass through
// tiled, which switches on the shared texture-repeat state for one draw and then restores it.
// Parts are measured in image pixels; scale is applied first, then rotation about (x, y). Surface
// calls first check that the surface is not the current target.
constexpr double deg = 3.14159265358979323846 / 180.0;
// Bounds the quads one tiled or repeated draw may produce.
constexpr long long max_tiles = 20000;

// Rotation by degrees with the sine and cosine worked out once. Zero degrees skips the
// trigonometry and leaves offsets exactly as they are; 90 degrees takes (10, 0) to (0, -10), which
// is upwards.
struct Rot {
  double c = 1, s = 0;
  explicit Rot(double degrees) {
    if (degrees != 0) {
      c = std::cos(degrees * deg);
      s = std::sin(degrees * deg);
    }
  }
  // Counter-clockwise on screen with y down.
  double x(double u, double v) const { return u * c + v * s; }
  double y(double u, double v) const { return -u * s + v * c; }
};

// Corner colours in clockwise order, with one alpha for the whole quad.
struct Corners {
  int c[4];  // tl, tr, br, bl
  double alpha;
};

// Blends each channel separately and rounds to the nearest value: halfway from 0 to 255 gives 128.
// Blending the packed numbers would carry from one channel into the next.
int lerp_colour(int a, int b, double t) {
  auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return make_colour_rgb(ch(colour_get_red(a), colour_get_red(b)),
                         ch(colour_get_green(a), colour_get_green(b)),
                         ch(colour_get_blue(a), colour_get_blue(b)));
}

// The colour at (fx, fy) of a quad whose corners carry `k` (fractions 0..1).
int colour_at(const Corners& k, double fx, double fy) {
  if (k.c[0] == k.c[1] && k.c[1] == k.c[2] && k.c[2] == k.c[3]) return k.c[0];
  int top = lerp_colour(k.c[0], k.c[1], fx);
  // The bottom edge runs from c[3] to c[2], since the corners go clockwise.
  int bottom = lerp_colour(k.c[3], k.c[2], fx);
  return lerp_colour(top, bottom, fy);
}

// One quad of the image region [ix0, ix1] x [iy0, iy1] (image pixels), placed relative to
// the drawn part whose top-left is at image pixel (left, top), screen (x, y).
void emit(const Texture& t, bool repeat_whole, double left, double top, double pw, double ph, double ix0,
          double iy0, double ix1, double iy1, double x, double y, double xs, double ys, const Rot& r,
          const Corners& k, bool opaque = false) {
  // Positions count from the part's own corner, so a clipped piece stays where it would have been.
  // With left -10 and the piece starting at image pixel 0, the offset is 10, or 20 on screen at
  // scale 2.
  double lx[4] = {ix0 - left, ix1 - left, ix1 - left, ix0 - left};
  double ly[4] = {iy0 - top, iy0 - top, iy1 - top, iy1 - top};
  float px[4], py[4];
  std::uint32_t rgba[4];
  for (int i = 0; i < 4; ++i) {
    double u = lx[i] * xs, v = ly[i] * ys;
    px[i] = static_cast<float>(x + r.x(u, v));
    py[i] = static_cast<float>(y + r.y(u, v));
    // Fractions are taken over the unclipped part, so cutting a piece off does not squeeze the
    // colour gradient into what is left.
    double fx = pw != 0 ? lx[i] / pw : 0, fy = ph != 0 ? ly[i] / ph : 0;
    rgba[i] = detail::pack_colour(colour_at(k, fx, fy), k.alpha);
  }
  // Texture coordinates per image pixel. The image may fill only a region of its texture, so pixel
  // positions are scaled into u0..u1 and v0..v1.
  double du = (t.u1 - t.u0) / t.width, dv = (t.v1 - t.v0) / t.height;
  auto u = [&](double ix) { return static_cast<float>(t.u0 + ix * du); };
  auto v = [&](double iy) { return static_cast<float>(t.v0 + iy * dv); };
  detail::push_quad(t.id, repeat_whole, px, py, u(ix0), v(iy0), u(ix1), v(iy1), rgba, opaque);
}

}  // namespace

void draw_texture_general(const Texture& t, double left, double top, double width, double height, double x,
                          double y, double xscale, double yscale, double rot, int c1, int c2, int c3, int c4,
                          double alpha) {
  if (!detail::gl() || !t.valid() || t.id == 0 || width == 0 || height == 0) return;
  // One NaN or infinite argument makes the sum non-finite, so nothing invalid gets as far as the
  // integer conversions below.
  if (!std::isfinite(left + top + width + height + x + y + xscale + yscale + rot)) return;
  // A negative size draws nothing; mirroring is done with a negative scale.
  if (width < 0 || height < 0) return;
  Rot r(rot);
  // Drops any bits above the 24 of the colour, so that they cannot make equal corners look
  // different.
  Corners k{{c1 & 0xFFFFFF, c2 & 0xFFFFFF, c3 & 0xFFFFFF, c4 & 0xFFFFFF}, alpha};
  double right = left + width, bottom = top + height;
  bool repeat = draw_get_texture_repeat();
  // An image with a texture of its own can leave the repetition to the sampler, so a single quad
  // covers any number of repeats.
  if (repeat && t.whole) {
    emit(t, true, left, top, width, height, left, top, right, bottom, x, y, xscale, yscale, r, k);
    return;
  }
  if (!repeat) {
    // Without repeat, the part of the region outside the image is cut away and the rest keeps its
    // place on screen.
    double ix0 = std::max(left, 0.0), iy0 = std::max(top, 0.0);
    double ix1 = std::min(right, static_cast<double>(t.width)),
           iy1 = std::min(bottom, static_cast<double>(t.height));
    const Content& c = t.content;
    bool one_colour = k.c[0] == k.c[1] && k.c[1] == k.c[2] && k.c[2] == k.c[3];
    if (c.known && one_colour && detail::transparent_draws_nothing()) {
      // Only the part with something in it: a full-screen image with a small panel costs
      // the panel. A filtered sample reaches one pixel out.
      double m = draw_get_texture_filter() ? 1 : 0;
      // Narrows the quad to the known content: content from 40 to 200 becomes 39 to 201 with
      // filtering on. The max and min keep it inside the part that was asked for.
      ix0 = std::max(ix0, c.left - m);
      iy0 = std::max(iy0, c.top - m);
      ix1 = std::min(ix1, c.right + m);
      iy1 = std::min(iy1, c.bottom + m);
    }
    if (ix1 <= ix0 || iy1 <= iy0) return;
    emit(t, false, left, top, width, height, ix0, iy0, ix1, iy1, x, y, xscale, yscale, r, k, c.known && c.opaque);
    return;
  }
  // Repeat on an image that shares its page: one quad per repetition it crosses.
  double tw = t.width, th = t.height;
  // Range of repetitions touched, with the end excluded. For left -10, right 70 and an image 32
  // wide, i runs from -1 to 2, giving pieces of 10, 32, 32 and 6 pixels.
  long long i0 = static_cast<long long>(std::floor(left / tw)),
            i1 = static_cast<long long>(std::ceil(right / tw));
  long long j0 = static_cast<long long>(std::floor(top / th)),
            j1 = static_cast<long long>(std::ceil(bottom / th));
  // Over the limit, the whole draw is dropped and not just the excess.
  if ((i1 - i0) * (j1 - j0) > max_tiles) return;
  for (long long j = j0; j < j1; ++j) {
    for (long long i = i0; i < i1; ++i) {
      double bx = static_cast<double>(i) * tw, by = static_cast<double>(j) * th;
      double ix0 = std::max(left, bx), iy0 = std::max(top, by);
      double ix1 = std::min(right, bx + tw), iy1 = std::min(bottom, by + th);
      if (ix1 <= ix0 || iy1 <= iy0) continue;
      // Map this repetition's piece onto the image, keeping its place in the part.
      Texture piece = t;
      double su = (t.u1 - t.u0) / tw, sv = (t.v1 - t.v0) / th;
      // Shifts the origin back by the repetition's offset, so that emit, which adds ix0 times the
      // same step, lands inside the image again. For the repetition starting at pixel 64, pixel 64
      // maps to t.u0. The positions on screen still use the unshifted pixel.
      piece.u0 = static_cast<float>(t.u0 - bx * su);
      piece.v0 = static_cast<float>(t.v0 - by * sv);
      piece.u1 = static_cast<float>(piece.u0 + (t.u1 - t.u0));
      piece.v1 = static_cast<float>(piece.v0 + (t.v1 - t.v0));
      emit(piece, false, left, top, width, height, ix0, iy0, ix1, iy1, x, y, xscale, yscale, r, k);
    }
  }
}

namespace {

// Repetitions per axis past which texture coordinates lose too much precision to tile.
constexpr double max_repeats = 65536;

// One quad over the visible area with texture repeat, whatever the number of repetitions;
// an image that shares its page falls back to a quad per repetition.
void tiled(const Texture& t, double ox, double oy, double xs, double ys, int colour, double alpha) {
  if (!detail::gl() || !t.valid() || t.id == 0) return;
  // Size of one repetition on screen, without the sign of the scale.
  double tw = std::abs(t.width * xs), th = std::abs(t.height * ys);
  // Written as a negated comparison so that NaN is rejected along with zero.
  if (!(tw > 0.0) || !(th > 0.0) || !std::isfinite(ox + oy)) return;
  const detail::Target& target = detail::current_target();
  // A mirrored scale flips each repetition in place.
  double sx0 = xs < 0 ? ox - tw : ox, sy0 = ys < 0 ? oy - th : oy;
  // Steps from the given origin by whole repetitions to the last edge at or before the view's left
  // side. With origin 10, width 32 and view 0, ceil(10 / 32) = 1 gives -22.
  double x0 = sx0 - std::ceil((sx0 - target.view_x) / tw) * tw;
  double y0 = sy0 - std::ceil((sy0 - target.view_y) / th) * th;
  // Repetitions needed from there to the far side: for a view 100 wide, ceil(122 / 32) = 4 covers
  // -22 to 106.
  double nx = std::ceil((target.view_x + target.view_w - x0) / tw);
  double ny = std::ceil((target.view_y + target.view_h - y0) / th);
  if (!(nx > 0) || !(ny > 0) || nx > max_repeats || ny > max_repeats) return;
  // Mirrored, the quad runs back from its far edge, as each repetition does.
  double x = xs < 0 ? x0 + nx * tw : x0, y = ys < 0 ? y0 + ny * th : y0;
  bool repeat = draw_get_texture_repeat();
  // The caller's repeat setting is put back after the draw, so tiling does not change how later
  // parts are drawn.
  draw_set_texture_repeat(true);
  // The part is given in image pixels, nx whole images wide, which the scale turns into nx
  // repetitions on screen.
  draw_texture_general(t, 0, 0, nx * t.width, ny * t.height, x, y, xs, ys, 0, colour, colour, colour, colour,
                       alpha);
  draw_set_texture_repeat(repeat);
}

// A surface cannot be read while it is being drawn into.
bool drawable_surface(int surface) {
  if (surface >= 0 && surface == surface_get_target()) {
    log_error_once("a surface was drawn into itself; the draw is skipped");
    return false;
  }
  return true;
}

}  // namespace

// ---- sprites ----
void draw_sprite(int sprite, double frame, double x, double y) {
  draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, c_white, 1);
}

void draw_sprite_ext(int sprite, double frame, double x, double y, double xscale, double yscale, double rot,
                     int colour, double alpha) {
  if (!detail::gl() || !sprite_exists(sprite)) return;
  Texture t = detail::sprite_frame_texture(sprite, frame);
  Rot r(rot);
  // Moves the top-left corner so that the sprite's origin lands on (x, y) and becomes the centre
  // of scaling and rotation. With an origin of (16, 16), scale 2 and no rotation, the corner is at
  // (x - 32, y - 32).
  double ox = -sprite_get_xoffset(sprite) * xscale, oy = -sprite_get_yoffset(sprite) * yscale;
  draw_texture_general(t, 0, 0, t.width, t.height, x + r.x(ox, oy), y + r.y(ox, oy), xscale, yscale, rot,
                       colour, colour, colour, colour, alpha);
}

// Ignores the sprite's origin: (x, y) is where the top-left of the part goes.
void draw_sprite_part(int sprite, double frame, double left, double top, double width, double height,
                      double x, double y) {
  draw_sprite_general(sprite, frame, left, top, width, height, x, y, 1, 1, 0, c_white, c_white, c_white,
                      c_white, 1);
}

void draw_sprite_part_ext(int sprite, double frame, double left, double top, double width, double height,
                          double x, double y, double xscale, double yscale, int colour, double alpha) {
  draw_sprite_general(sprite, frame, left, top, width, height, x, y, xscale, yscale, 0, colour, colour,
                      colour, colour, alpha);
}

void draw_sprite_general(int sprite, double frame, double left, double top, double width, double height,
                         double x, double y, double xscale, double yscale, double rot, int c1, int c2, int c3,
                         int c4, double alpha) {
  if (!detail::gl() || !sprite_exists(sprite)) return;
  // A part reaching past the frame repeats it: from a texture of the frame's own.
  bool past = left < 0 || top < 0 || left + width > sprite_get_width(sprite) ||
              top + height > sprite_get_height(sprite);
  // Both conditions are needed: with repeat off the overhang is simply clipped, and a part inside
  // the frame has nothing to repeat, so the ordinary texture will do.
  Texture t = draw_get_texture_repeat() && past ? detail::sprite_frame_repeat_texture(sprite, frame)
                                                : detail::sprite_frame_texture(sprite, frame);
  draw_texture_general(t, left, top, width, height, x, y, xscale, yscale, rot, c1, c2, c3, c4, alpha);
}

void draw_sprite_stretched(int sprite, double frame, double x, double y, double width, double height) {
  draw_sprite_stretched_ext(sprite, frame, x, y, width, height, c_white, 1);
}

void draw_sprite_stretched_ext(int sprite, double frame, double x, double y, double width, double height,
                               int colour, double alpha) {
  int w = sprite_get_width(sprite), h = sprite_get_height(sprite);
  // Keeps the divisions below from dividing by zero.
  if (w <= 0 || h <= 0) return;
  // The scale is the wanted size over the frame's size, so a frame 64 wide stretched to 160 uses
  // 2.5. The origin is ignored, and (x, y) is the top-left corner.
  draw_sprite_general(sprite, frame, 0, 0, w, h, x, y, width / w, height / h, 0, colour, colour, colour,
                      colour, alpha);
}

void draw_sprite_tiled(int sprite, double frame, double x, double y) {
  draw_sprite_tiled_ext(sprite, frame, x, y, 1, 1, c_white, 1);
}

void draw_sprite_tiled_ext(int sprite, double frame, double x, double y, double xscale, double yscale,
                           int colour, double alpha) {
  if (!detail::gl() || !sprite_exists(sprite)) return;
  // The scaled origin is subtracted, so one repetition has its origin on (x, y) and the others
  // line up with it.
  tiled(detail::sprite_frame_repeat_texture(sprite, frame), x - sprite_get_xoffset(sprite) * xscale,
        y - sprite_get_yoffset(sprite) * yscale, xscale, yscale, colour, alpha);
}

// ---- surfaces ----
void draw_surface(int surface, double x, double y) {
  draw_surface_ext(surface, x, y, 1, 1, 0, c_white, 1);
}

// Surfaces have no origin offset here, so scaling and rotation work about the top-left corner at
// (x, y).
void draw_surface_ext(int surface, double x, double y, double xscale, double yscale, double rot, int colour,
                      double alpha) {
  if (!drawable_surface(surface)) return;
  Texture t = surface_get_texture(surface);
  draw_texture_general(t, 0, 0, t.width, t.height, x, y, xscale, yscale, rot, colour, colour, colour, colour,
                       alpha);
}

void draw_surface_stretched(int surface, double x, double y, double width, double height) {
  draw_surface_stretched_ext(surface, x, y, width, height, c_white, 1);
}

void draw_surface_stretched_ext(int surface, double x, double y, double width, double height, int colour,
                                double alpha) {
  if (!drawable_surface(surface)) return;
  Texture t = surface_get_texture(surface);
  // Checked before the size is used as a divisor; the other surface draws leave this test to the
  // functions they call.
  if (!t.valid()) return;
  draw_texture_general(t, 0, 0, t.width, t.height, x, y, width / t.width, height / t.height, 0, colour,
                       colour, colour, colour, alpha);
}

void draw_surface_part(int surface, double left, double top, double width, double height, double x,
                       double y) {
  draw_surface_general(surface, left, top, width, height, x, y, 1, 1, 0, c_white, c_white, c_white, c_white,
                       1);
}

void draw_surface_part_ext(int surface, double left, double top, double width, double height, double x,
                           double y, double xscale, double yscale, int colour, double alpha) {
  draw_surface_general(surface, left, top, width, height, x, y, xscale, yscale, 0, colour, colour, colour,
                       colour, alpha);
}

// A part that reaches past the surface is clipped or repeated according to the draw state, as for
// any texture.
void draw_surface_general(int surface, double left, double top, double width, double height, double x,
                          double y, double xscale, double yscale, double rot, int c1, int c2, int c3, int c4,
                          double alpha) {
  if (!drawable_surface(surface)) return;
  draw_texture_general(surface_get_texture(surface), left, top, width, height, x, y, xscale, yscale, rot, c1,
                       c2, c3, c4, alpha);
}

void draw_surface_tiled(int surface, double x, double y) {
  draw_surface_tiled_ext(surface, x, y, 1, 1, c_white, 1);
}

void draw_surface_tiled_ext(int surface, double x, double y, double xscale, double yscale, int colour,
                            double alpha) {
  if (!drawable_surface(surface)) return;
  tiled(surface_get_texture(surface), x, y, xscale, yscale, colour, alpha);
}

void draw_cursor_sprite(int sprite, double x, double y, double frame) {
  draw_sprite(sprite, frame, x, y);
}

}  // namespace platform::gfx
