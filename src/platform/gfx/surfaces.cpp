// Surfaces: framebuffers with a colour texture, the target stack and read-back.
//
// A surface's framebuffer is made when the surface is first drawn into, drawn, cleared or
// copied from with something in it: until then it is only its size, and its pixels are the
// transparent black of a new surface. A fast-forward that creates, resizes, copies and
// frees the images of rows nobody will see so costs the GPU nothing.
#include "platform/gfx/surfaces.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <string>

#include "platform/gfx/internal.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
namespace detail {
namespace {

struct SurfaceRec {
  bool alive = false;   // handed out and not freed
  bool exists = false;  // alive and not lost
  int width = 0, height = 0;
  Fbo fbo;  // no framebuffer yet while it has never been needed
  std::uint64_t stamp = 0;  // changes whenever the pixels may have changed
};

std::vector<SurfaceRec> pool(1);  // handle 0 is never given out
std::vector<Target> stack;
int app_surface = -1;
std::uint64_t last_stamp = 0;

void touch(SurfaceRec& r) {
  r.stamp = ++last_stamp;
}

// Framebuffers of freed or resized surfaces, kept for a while for the next surface of the
// same size class: a jump rebuilds the stage and makes its images anew, and text rows are
// made anew for every line, each of its own size; on a software renderer making and zeroing
// a large texture costs as much as drawing it.
struct Spare {
  Fbo fbo;
  long frame = 0;  // when it was set aside
};
std::vector<Spare> spares;
long frames_seen = 0;
constexpr long spare_frames = 120;                    // about two seconds
constexpr std::size_t spare_bytes_max = 20u << 20;  // two or three full-size images

// A surface this large on either side gets a framebuffer rounded up to a size class, so
// that one made for a text row of one size serves the next row of nearly the same size.
// Smaller ones keep their exact size (a small pattern tiles as a whole texture).
constexpr int class_from = 256, class_step = 64;
int storage_size(int n) {
  return (n + class_step - 1) / class_step * class_step;
}
void storage_size(int width, int height, int& w, int& h) {
  bool rounded = width >= class_from || height >= class_from;
  w = rounded ? storage_size(width) : width;
  h = rounded ? storage_size(height) : height;
}

std::size_t bytes_of(const Fbo& f) {
  return static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4;
}
std::size_t spare_bytes() {
  std::size_t n = 0;
  for (const Spare& sp : spares) n += bytes_of(sp.fbo);
  return n;
}
void spares_drop_all() {
  for (Spare& sp : spares) fbo_destroy(sp.fbo);
  spares.clear();
}
void spares_age() {
  ++frames_seen;
  std::erase_if(spares, [](Spare& sp) {
    if (frames_seen - sp.frame <= spare_frames) return false;
    fbo_destroy(sp.fbo);
    return true;
  });
}
void spare_keep(Fbo& f) {
  if (bytes_of(f) > spare_bytes_max) return fbo_destroy(f);
  // The oldest go first when the kept ones would exceed the budget.
  while (!spares.empty() && spare_bytes() + bytes_of(f) > spare_bytes_max) {
    fbo_destroy(spares.front().fbo);
    spares.erase(spares.begin());
  }
  spares.push_back({f, frames_seen});
  f = Fbo{};
}
// A kept framebuffer of the size, cleared to the transparent black of a new surface.
bool spare_take(Fbo& f, int width, int height) {
  for (std::size_t i = spares.size(); i-- > 0;) {
    if (spares[i].fbo.width != width || spares[i].fbo.height != height) continue;
    f = spares[i].fbo;
    spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(i));
    detail::gl_direct();
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    invalidate_bindings();
    return true;
  }
  return false;
}

constexpr int max_surface_size = 16384;

SurfaceRec* find(int s) {
  if (s <= 0 || s >= static_cast<int>(pool.size()) || !pool[static_cast<std::size_t>(s)].alive)
    return nullptr;
  return &pool[static_cast<std::size_t>(s)];
}
SurfaceRec* find_existing(int s) {
  SurfaceRec* r = find(s);
  return r && r->exists ? r : nullptr;
}

bool make_storage(SurfaceRec& r) {
  touch(r);
  if (!gl()) return true;
  return fbo_create(r.fbo, r.width, r.height);
}

bool has_storage(const SurfaceRec& r) {
  return r.fbo.fbo != 0;
}

// Makes the framebuffer of a surface that has none yet. A GPU that refuses it loses the
// surface, as a context reset would, so its owner makes it again.
bool ensure_storage(SurfaceRec& r) {
  if (!gl() || has_storage(r)) return true;
  touch(r);
  int w, h;
  storage_size(r.width, r.height, w, h);
  if (spare_take(r.fbo, w, h)) return true;
  if (fbo_create(r.fbo, w, h)) return true;
  log_error_once("a surface of " + std::to_string(r.width) + " x " + std::to_string(r.height) +
                 " could not be made on the GPU");
  r.exists = false;
  return false;
}

// Drops the framebuffer (contents become transparent); the storage is made again on use.
void drop_storage(SurfaceRec& r) {
  touch(r);
  if (gl() && has_storage(r)) {
    flush();
    spare_keep(r.fbo);
  }
}

// Keeps pushed targets of a surface pointing at its current framebuffer (after a resize),
// or makes them swallow draws (after a free or a loss).
void retarget(int s) {
  SurfaceRec* r = find_existing(s);
  auto fix = [&](Target& t) {
    if (t.surface != s) return;
    if (r) {
      Target n = target_for(r->fbo.fbo, r->width, r->height, s);
      t = n;
    } else {
      t.discard = true;
    }
  };
  for (Target& t : stack) fix(t);
  Target cur = current_target();
  if (cur.surface == s) {
    fix(cur);
    set_target(cur);
  }
}

}  // namespace

bool fbo_create(Fbo& f, int width, int height) {
  fbo_destroy(f);
  detail::gl_direct();
  glGenTextures(1, &f.texture);
  glBindTexture(GL_TEXTURE_2D, f.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &f.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.texture, 0);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  invalidate_bindings();
  if (!ok) {
    fbo_destroy(f);
    return false;
  }
  f.width = width;
  f.height = height;
  return true;
}

void fbo_destroy(Fbo& f) {
  if (f.fbo) {
    detail::gl_direct();
    glDeleteFramebuffers(1, &f.fbo);
  }
  if (f.texture) glDeleteTextures(1, &f.texture);
  f = Fbo{};
}

bool fbo_read(const Fbo& f, int x, int y, int width, int height, std::uint8_t* out) {
  if (!gl() || !f.fbo || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > f.width ||
      y + height > f.height)
    return false;
  flush();
  // Waits for every queued draw before reading. Mesa's llvmpipe can otherwise hand back
  // the pixels from before a draw that is still being rasterised, when the framebuffer has
  // since been sampled into a freshly cleared one (as the frame's compose does).
  detail::gl_direct();
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  invalidate_bindings();
  return true;
}

const Fbo* surface_fbo(int surface) {
  SurfaceRec* r = find_existing(surface);
  if (!r || !ensure_storage(*r)) return nullptr;
  return &r->fbo;
}

int application_surface_ensure(int width, int height) {
  spares_age();  // once a frame
  width = std::clamp(width, 1, max_surface_size);
  height = std::clamp(height, 1, max_surface_size);
  SurfaceRec* r = find(app_surface);
  if (!r) {
    app_surface = surface_create(width, height);
    return app_surface;
  }
  if (!r->exists || r->width != width || r->height != height) {
    r->width = width;
    r->height = height;
    r->exists = make_storage(*r);
    retarget(app_surface);
  }
  return app_surface;
}

void target_stack_clear(const char* where) {
  if (!stack.empty()) {
    log_error_once(std::string("surface targets still set at ") + where +
                   ": a surface_set_target without its surface_reset_target");
    stack.clear();
  }
}

void surfaces_shutdown() {
  for (SurfaceRec& r : pool) {
    if (gl()) fbo_destroy(r.fbo);
  }
  if (gl()) spares_drop_all();
  spares.clear();
  pool.assign(1, SurfaceRec{});
  stack.clear();
  app_surface = -1;
}

}  // namespace detail

using detail::find;
using detail::find_existing;
using detail::pool;
using detail::SurfaceRec;

int surface_create(int width, int height) {
  if (width < 1 || height < 1 || width > detail::max_surface_size || height > detail::max_surface_size) {
    log_error("surface_create: bad size " + std::to_string(width) + " x " + std::to_string(height));
    return -1;
  }
  SurfaceRec r;
  r.alive = true;
  r.exists = true;
  r.width = width;
  r.height = height;
  touch(r);
  pool.push_back(r);
  return static_cast<int>(pool.size()) - 1;
}

void surface_free(int surface) {
  SurfaceRec* r = find(surface);
  if (!r) return;
  if (surface == detail::app_surface) return;  // owned by the device
  detail::drop_storage(*r);
  r->alive = false;
  r->exists = false;
  detail::retarget(surface);
}

bool surface_exists(int surface) {
  return find_existing(surface) != nullptr;
}

int surface_get_width(int surface) {
  SurfaceRec* r = find_existing(surface);
  return r ? r->width : 0;
}
int surface_get_height(int surface) {
  SurfaceRec* r = find_existing(surface);
  return r ? r->height : 0;
}

void surface_resize(int surface, int width, int height) {
  SurfaceRec* r = find_existing(surface);
  if (!r || width < 1 || height < 1 || width > detail::max_surface_size || height > detail::max_surface_size)
    return;
  if (r->width == width && r->height == height) return;
  bool targeted = detail::current_target().surface == surface ||
                  std::any_of(detail::stack.begin(), detail::stack.end(),
                              [&](const detail::Target& t) { return t.surface == surface; });
  detail::drop_storage(*r);
  r->width = width;
  r->height = height;
  // A pushed target keeps drawing into the surface at its new size.
  if (targeted) detail::ensure_storage(*r);
  detail::retarget(surface);
}

void surface_clear(int surface, int colour, double alpha) {
  SurfaceRec* r = find_existing(surface);
  if (!r || !detail::gl()) return;
  // Clearing a surface that was never drawn to transparent changes nothing.
  if (!detail::has_storage(*r) && alpha <= 0 && colour == 0) return;
  if (!detail::ensure_storage(*r)) return;
  detail::touch(*r);
  detail::target_surface_changed(surface);
  detail::flush();
  detail::gl_direct();
  glBindFramebuffer(GL_FRAMEBUFFER, r->fbo.fbo);
  alpha = std::clamp(alpha, 0.0, 1.0);
  glClearColor(static_cast<float>(colour_get_red(colour)) / 255.0f,
               static_cast<float>(colour_get_green(colour)) / 255.0f,
               static_cast<float>(colour_get_blue(colour)) / 255.0f, static_cast<float>(alpha));
  glClear(GL_COLOR_BUFFER_BIT);
  detail::invalidate_bindings();
}

bool surface_set_target(int surface) {
  SurfaceRec* r = find_existing(surface);
  bool fresh = r && detail::gl() && !detail::has_storage(*r);
  if (!r || !detail::ensure_storage(*r)) return false;
  detail::touch(*r);
  detail::Target outer = detail::current_target();
  outer.untouched = false;  // it may be drawn into by way of the stack
  detail::stack.push_back(outer);
  detail::Target t = detail::target_for(r->fbo.fbo, r->width, r->height, surface);
  t.untouched = fresh;
  detail::set_target(t);
  return true;
}

bool surface_reset_target() {
  if (detail::stack.empty()) {
    log_error_once("surface_reset_target without a surface_set_target");
    return false;
  }
  detail::Target t = detail::stack.back();
  detail::stack.pop_back();
  detail::set_target(t);
  return true;
}

int surface_get_target() {
  return detail::current_target().surface;
}

void surface_copy(int dst, int x, int y, int src) {
  SurfaceRec* s = find_existing(src);
  if (!s) return;
  surface_copy_part(dst, x, y, src, 0, 0, s->width, s->height);
}

void surface_copy_part(int dst, int x, int y, int src, int left, int top, int width, int height) {
  SurfaceRec* d = find_existing(dst);
  SurfaceRec* s = find_existing(src);
  if (!d || !s || dst == src || !detail::gl()) return;
  // Clip to both surfaces, moving the destination along with the source.
  if (left < 0) {
    x -= left;
    width += left;
    left = 0;
  }
  if (top < 0) {
    y -= top;
    height += top;
    top = 0;
  }
  if (x < 0) {
    left -= x;
    width += x;
    x = 0;
  }
  if (y < 0) {
    top -= y;
    height += y;
    y = 0;
  }
  width = std::min({width, s->width - left, d->width - x});
  height = std::min({height, s->height - top, d->height - y});
  if (width <= 0 || height <= 0) return;
  detail::touch(*d);
  detail::target_surface_changed(dst);
  // Nothing drawn into either: the destination stays as transparent as the source.
  if (!detail::has_storage(*s) && !detail::has_storage(*d)) return;
  if (!detail::has_storage(*s)) {
    // The source was never drawn: the part becomes transparent, and the source needs no
    // framebuffer for that.
    detail::flush();
    detail::gl_direct();
    glBindFramebuffer(GL_FRAMEBUFFER, d->fbo.fbo);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    detail::invalidate_bindings();
    return;
  }
  if (!detail::ensure_storage(*d)) return;
  detail::flush();
  detail::gl_direct();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d->fbo.fbo);
  glBlitFramebuffer(left, top, left + width, top + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  detail::invalidate_bindings();
}

Texture surface_get_texture(int surface) {
  SurfaceRec* r = find_existing(surface);
  if (!r || !detail::ensure_storage(*r)) return Texture{};
  Texture t = detail::whole_texture(r->fbo.texture, r->width, r->height);
  if (detail::gl() && (r->fbo.width != r->width || r->fbo.height != r->height)) {
    // Its framebuffer is of a size class: the image is the top-left part of it.
    t.texture_width = r->fbo.width;
    t.texture_height = r->fbo.height;
    t.u1 = static_cast<float>(r->width) / static_cast<float>(r->fbo.width);
    t.v1 = static_cast<float>(r->height) / static_cast<float>(r->fbo.height);
    t.whole = false;
  }
  return t;
}

int application_surface() {
  return detail::app_surface;
}

Pixel surface_read_pixel(int surface, int x, int y) {
  Pixel p;
  SurfaceRec* r = find_existing(surface);
  if (!r || !detail::has_storage(*r)) return p;  // never drawn: transparent
  std::uint8_t rgba[4];
  if (detail::fbo_read(r->fbo, x, y, 1, 1, rgba)) p = {rgba[0], rgba[1], rgba[2], rgba[3]};
  return p;
}

std::vector<std::uint8_t> surface_read_pixels(int surface, int x, int y, int width, int height) {
  std::vector<std::uint8_t> out;
  SurfaceRec* r = find_existing(surface);
  if (!r || width <= 0 || height <= 0) return out;
  if (detail::gl() && !detail::has_storage(*r)) {
    // Never drawn: transparent, if the part lies inside the surface.
    if (x >= 0 && y >= 0 && x + width <= r->width && y + height <= r->height)
      out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return out;
  }
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (!detail::fbo_read(r->fbo, x, y, width, height, out.data())) out.clear();
  return out;
}

bool surface_save_png(int surface, const std::string& path) {
  SurfaceRec* r = find_existing(surface);
  if (!r) return false;
  std::vector<std::uint8_t> px = surface_read_pixels(surface, 0, 0, r->width, r->height);
  if (px.empty()) return false;
  return stbi_write_png(path.c_str(), r->width, r->height, 4, px.data(), r->width * 4) != 0;
}

void surface_force_loss_all() {
  detail::flush();
  if (detail::gl()) detail::spares_drop_all();
  for (std::size_t i = 1; i < pool.size(); ++i) {
    SurfaceRec& r = pool[i];
    if (!r.exists) continue;
    if (detail::gl()) detail::fbo_destroy(r.fbo);
    r.exists = false;
    detail::touch(r);
    detail::retarget(static_cast<int>(i));
  }
}

std::uint64_t surface_content_stamp(int surface) {
  SurfaceRec* r = find_existing(surface);
  return r ? r->stamp : 0;
}

int surface_count() {
  return static_cast<int>(
      std::count_if(pool.begin(), pool.end(), [](const SurfaceRec& r) { return r.exists; }));
}

int surface_storage_count() {
  return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const SurfaceRec& r) {
    return r.exists && detail::has_storage(r);
  }));
}

}  // namespace platform::gfx
