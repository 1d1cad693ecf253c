#pragma once
// A drawable image as the GPU sees it: a sprite frame inside its texture page, or a
// surface's whole texture. Meshes and shader samplers take one of these.
#include <array>

namespace platform::gfx {

// The part of an image that has pixels that are not fully transparent, in image pixels
// (right and bottom exclusive), and whether every pixel of the image is opaque. Unknown
// (the whole image, not opaque) unless the pixels were looked at, as a sprite's are.
struct Content {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool known = false;
  bool opaque = false;
};

struct Texture {
  unsigned id = 0;                            // GL texture name; 0 on the `none` device or for "no texture"
  int texture_width = 0, texture_height = 0;  // size of the whole GL texture (the page)
  int width = 0, height = 0;                  // size of the image itself
  // The image's rectangle inside the texture, in texture coordinates (0..1).
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  // True when the image fills the whole texture, so that texture repeat tiles the image
  // itself (surfaces, and sprite frames that got a page of their own).
  bool whole = false;
  Content content;

  bool valid() const { return width > 0 && height > 0; }
};

// Column-major 4x4 matrix, as GL takes it.
using Matrix4 = std::array<float, 16>;

}  // namespace platform::gfx
