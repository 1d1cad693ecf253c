#pragma once
// Surfaces: render targets (a framebuffer and its texture) addressed by handle.
// A surface can be lost (as after a context reset): surface_exists turns false and its
// owner creates a new one. On the `none` device a surface is only its size.
// Pixels of a new or resized surface are transparent black.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/texture.hpp"

namespace platform::gfx {

// A handle of a surface; -1 when creation fails (sizes below 1 or above the GPU's limit).
int surface_create(int width, int height);
void surface_free(int surface);
bool surface_exists(int surface);
int surface_get_width(int surface);  // 0 for a surface that does not exist
int surface_get_height(int surface);
// Contents after a resize are transparent. Ignored for sizes below 1.
void surface_resize(int surface, int width, int height);
// Clears the surface (whatever the current target) to the colour at the alpha.
void surface_clear(int surface, int colour, double alpha);

// The target stack. set_target pushes (false when the surface does not exist) and draws go
// into the surface with a projection of its own size, (0, 0) at its top-left;
// reset_target pops back to the enclosing target (false when nothing was pushed).
bool surface_set_target(int surface);
bool surface_reset_target();
// The surface drawn into now: the pushed surface, else the application surface during
// the room's views, else -1 (the window, during the GUI pass).
int surface_get_target();

// Copies all of src (or the part l, t, w, h of it) into dst with its top-left at (x, y),
// replacing the pixels there. src may be the application surface, also while it is the
// current target. Copying a surface into itself is ignored.
void surface_copy(int dst, int x, int y, int src);
void surface_copy_part(int dst, int x, int y, int src, int left, int top, int width, int height);

// The surface's texture (whole, 0..1); an invalid Texture when the surface does not exist.
Texture surface_get_texture(int surface);

// The surface that the room's views are drawn into; it is drawn to the window each frame.
int application_surface();

// Read-back, for tests: RGBA of a pixel ((0, 0) top-left). A surface that does not exist,
// a pixel outside it or the `none` device reads as all zero.
struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};
Pixel surface_read_pixel(int surface, int x, int y);
// Rows top to bottom, 4 bytes per pixel; empty when nothing can be read.
std::vector<std::uint8_t> surface_read_pixels(int surface, int x, int y, int width, int height);
bool surface_save_png(int surface, const std::string& path);

// Test hook: every surface is lost at once, as after a context reset (the application
// surface is made again by the next frame).
void surface_force_loss_all();
// A number that changes whenever the surface's pixels may have changed (it was made,
// resized, cleared, copied into, set as the target or lost); 0 when it does not exist.
// An owner that keeps an image in a surface redraws it only when the number moves.
std::uint64_t surface_content_stamp(int surface);
int surface_count();  // surfaces that exist now
// Surfaces that hold a framebuffer now; the others have never been needed on the GPU.
int surface_storage_count();

}  // namespace platform::gfx
