#pragma once
// Shared pieces of the drawing half: the GL objects, the batcher and the current target.
// Only src/platform/gfx/*.cpp include this.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/draw.hpp"
#include "platform/gfx/texture.hpp"

struct SDL_Window;

namespace platform::gfx::detail {

// True while a GL context is current (window or offscreen device).
bool gl();

// ---- framebuffers ----
// Pixels are stored top row first: row 0 of the texture is the top of the image, so that
// surfaces, sprite pages and read-backs all share one orientation.
struct Fbo {
  GLuint fbo = 0, texture = 0;
  int width = 0, height = 0;
};
bool fbo_create(Fbo& f, int width, int height);  // cleared to transparent
void fbo_destroy(Fbo& f);
bool fbo_read(const Fbo& f, int x, int y, int width, int height, std::uint8_t* out);

// ---- the current target ----
struct Target {
  GLuint fbo = 0;
  int fb_width = 0, fb_height = 0;             // size of the framebuffer
  int vp_x = 0, vp_y = 0, vp_w = 0, vp_h = 0;  // viewport, top-left origin
  Matrix4 matrix{};                            // target pixels -> clip space
  // The area visible through this target, in its own pixel coordinates (tiled draws).
  double view_x = 0, view_y = 0, view_w = 0, view_h = 0;
  int surface = -1;      // surface handle, or -1 (window)
  bool discard = false;  // the surface went away while pushed: draws are dropped
  // Still the transparent black its framebuffer was made with: clearing it to that again
  // is left out. Any draw into the target ends it.
  bool untouched = false;
  // The window's frame: its framebuffer is made when something is first drawn into it, so
  // a frame that is never shown need not have one.
  bool window_frame = false;
};
// An orthographic target of the whole framebuffer: (0, 0) top-left, width x height pixels.
Target target_for(GLuint fbo, int width, int height, int surface);
void set_target(const Target& t);  // flushes when it changes
// The surface was changed other than by drawing (a copy or clear into it).
void target_surface_changed(int surface);
const Target& current_target();

// ---- the batch ----
struct BatchVertex {
  float x, y, u, v;
  std::uint32_t rgba;
};
inline std::uint32_t pack_colour(int colour, double alpha) {
  double a = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
  return (static_cast<std::uint32_t>(colour) & 0xFFFFFFu) |
         (static_cast<std::uint32_t>(a * 255.0 + 0.5) << 24);
}
// Returns room for `count` vertices of a batch drawn with this texture and mode, flushing
// first when the state differs from the pending batch.
// `opaque`: the vertices draw only opaque pixels, so the plain blending may be left off.
BatchVertex* batch_reserve(GLuint texture, bool whole_texture, GLenum mode, int count, bool opaque = false);
void flush();
// Clears the current target to the colour (0 to 1 each), in order with the batch.
void clear_target(const float (&rgba)[4]);
// Texture for untextured draws.
GLuint white_texture();
// The program for the next flush (custom shader or default).
GLuint current_program();
// Selects a custom program (0: the default one) and where its matrix uniform is.
void set_custom_program(GLuint program, GLint matrix_location);
// Flushes and binds the current target's framebuffer and viewport (clears, blits).
void bind_current_framebuffer();
// Forgets which framebuffer and viewport are bound (after code that bound others).
void invalidate_bindings();

// Quad helper: corner positions tl, tr, br, bl with texture rectangle and four colours.
// `opaque_texels`: every texel the quad samples is opaque.
void push_quad(GLuint texture, bool whole, const float (&px)[4], const float (&py)[4], float u0, float v0,
               float u1, float v1, const std::uint32_t (&rgba)[4], bool opaque_texels = false);
// True when a fully transparent source pixel leaves the target as it is with the blending
// and shader in force (the plain or additive blending and the built-in shader), so parts of
// an image known to be transparent need not be drawn.
bool transparent_draws_nothing();

// ---- the frame record ----
// From the start of a frame, what is drawn into the application surface and the window's
// frame with the built-in shader is kept instead of sent to GL. Anything else (a draw into
// another surface, a custom shader, a texture upload, a read-back) first sends what was
// kept, in order, and the rest of the frame goes out as drawn. A frame kept whole is then
// sent (or, when it is the same as the frame shown last and no GL work came between, not
// drawn again), and the window's part of it can wait until somebody wants to see it.
void record_begin(int app_surface);
// Marks the calls from here on as the window's part (composing and the GUI layer).
void record_window_part();
// The frame's record is the same as the last one sent, and nothing else touched GL since.
bool record_unchanged();
// Ends the frame's record: sends the application surface's part (unless it is known to be
// there already), and the window's part too or keeps it for record_run_window.
void record_run(bool run_app_part, bool keep_window_part);
// Forgets the frame's record without sending it: the frame shown stays.
void record_drop();
void record_run_window();
void record_drop_window();
// Forgets the record and whatever was kept of the last frame (device open and close).
void record_reset();
// GL work outside the batch is about to happen (uploads, read-backs, blits, uniforms): what
// was kept goes out first, and the next frame cannot be taken for the one shown.
void gl_direct();
// The shown frame is no longer what was drawn (a resize, an exposure): draw the next one.
void frame_damaged();
// The framebuffer of the window's frame, made or resized to the drawable size on demand.
GLuint window_frame_fbo();

// ---- objects made at device open ----
bool batch_init();
void batch_shutdown();
void draw_state_init();

// Uses a custom program's layout: binds the attribute locations before linking and sets
// the base sampler afterwards. Returns 0 and fills `log` on failure.
GLuint program_build(const char* vertex, const char* fragment, std::string* log);

// Frame accounting.
void stats_begin_frame();
void stats_end_frame();
DrawStats& stats_current();

// Called when the device closes / opens, so each module drops or rebuilds its GL objects.
void surfaces_shutdown();
void sprites_gl_shutdown();
void sprites_frame_begin();  // counts frames for giving back idle large sprites
void fonts_gl_shutdown();
void shaders_shutdown();

// A texture that is one whole image of width x height.
inline Texture whole_texture(unsigned id, int width, int height) {
  Texture t;
  t.id = id;
  t.texture_width = t.width = width;
  t.texture_height = t.height = height;
  t.u0 = t.v0 = 0;
  t.u1 = t.v1 = 1;
  t.whole = true;
  return t;
}

// The texture holds a frame trimmed to its pixels: outside it the image is transparent.
bool texture_is_trimmed(GLuint id);
// A sprite frame's texture (decoding the sprite on first use).
Texture sprite_frame_texture(int sprite, double frame);
// The same frame on a texture of its own (a copy kept while the sprite lives when the frame
// shares a page), so that texture repeat tiles the frame itself.
Texture sprite_frame_repeat_texture(int sprite, double frame);

// Surface internals used by the device.
const Fbo* surface_fbo(int surface);
int application_surface_ensure(int width, int height);
void target_stack_clear(const char* where);

// The size of an SDL window as the X server has it; false when the window is not on X (or
// the build has no X library), and then SDL's own record is all there is.
bool x11_window_size(SDL_Window* window, int& width, int& height);

}  // namespace platform::gfx::detail
