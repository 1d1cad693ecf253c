// The three drawing devices and the frame's passes.
//   window:    SDL window + OpenGL 3.3 core, vsync
//   offscreen: SDL's offscreen video driver; Mesa gives a GL context without a display
//   none:      no GL; draws do nothing, sizes are kept
// A frame is drawn into the application surface, composed into a window-sized
// framebuffer (letterboxed) with the GUI on top, and that framebuffer is shown. The window
// draws a frame again only when it differs from the one it shows; offscreen, nobody sees the
// window's frame, so it is composed only when a screenshot asks for it.
#include "platform/gfx/device.hpp"

#include <SDL2/SDL.h>
#include <malloc.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/asset_list.hpp"
#include "platform/cursor.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/internal.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
namespace {

struct State {
  bool open = false;
  DeviceKind kind = DeviceKind::None;
  int width = 1280, height = 720, x = 0, y = 0;
  bool fullscreen = false;
  // The window's size and place before it went full screen, to go back to.
  int windowed_w = 1280, windowed_h = 720, windowed_x = 0, windowed_y = 0;
  bool x11 = false;  // the size is the X server's
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdl_video = false;
  detail::Fbo frame;       // the window's frame, made when first drawn into
  bool presented = false;  // a frame has been presented
  bool in_frame = false;   // between frame_begin and frame_present
  bool composed = false;
  int app_w = 1280, app_h = 720;
  int gui_w = 1280, gui_h = 720;
} state;

struct IntRect {
  int x, y, w, h;
};

IntRect letterbox(int outer_w, int outer_h) {
  if (state.app_w <= 0 || state.app_h <= 0 || outer_w <= 0 || outer_h <= 0) return {0, 0, outer_w, outer_h};
  double scale =
      std::min(static_cast<double>(outer_w) / state.app_w, static_cast<double>(outer_h) / state.app_h);
  int w = std::max(1, static_cast<int>(std::lround(state.app_w * scale)));
  int h = std::max(1, static_cast<int>(std::lround(state.app_h * scale)));
  return {(outer_w - w) / 2, (outer_h - h) / 2, w, h};
}

// The size the window really has. SDL takes a full-screen request as granted and reports
// the display's size, also when no window manager carries it out and the window stays as
// it was; on X the server knows the truth.
// Read when SDL tells of a change and after a change of mode, not every frame: asking the
// server waits for its answer.
void read_window_size() {
  if (!state.window || state.kind != DeviceKind::Window) return;
  state.x11 = detail::x11_window_size(state.window, state.width, state.height);
  if (!state.x11) SDL_GetWindowSize(state.window, &state.width, &state.height);
  state.width = std::max(state.width, 1);
  state.height = std::max(state.height, 1);
}

void drawable_size(int& w, int& h) {
  w = state.width;
  h = state.height;
  // On X the drawable is the window; elsewhere a high-density display may give it more pixels.
  if (state.window && state.kind == DeviceKind::Window && !state.x11) SDL_GL_GetDrawableSize(state.window, &w, &h);
  w = std::max(w, 1);
  h = std::max(h, 1);
}

void load_lists() {
  struct List {
    const char* file;
    bool (*load)(const std::string&);
  } lists[] = {
      {"sprites.tsv", sprites_load_list}, {"fonts.tsv", fonts_load_list}, {"shaders.tsv", shaders_load_list}};
  for (const List& l : lists) {
    std::string path = asset_path(l.file);
    if (std::filesystem::exists(path))
      l.load(path);
    else
      log_info("drawing device: no " + path + "; none of its assets are known");
  }
}

bool open_gl(const DeviceConfig& config) {
  // The software GL keeps image storage on the C heap. The allocator's adaptive threshold
  // would rise to the size of the first freed full-size image and put every later text image
  // on the heap, whose holes are never given back: memory then grows line by line. A fixed
  // threshold keeps large blocks mapped on their own, returned when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  if (config.kind == DeviceKind::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_error(std::string("drawing device: SDL video does not start: ") + SDL_GetError());
    return false;
  }
  state.sdl_video = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (config.kind == DeviceKind::Window) {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  // Offscreen nothing is drawn into the window itself (frames go to framebuffers of their
  // own), so its buffer is kept as small as it can be.
  bool offscreen = config.kind == DeviceKind::Offscreen;
  state.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  offscreen ? 1 : std::max(1, config.window_width),
                                  offscreen ? 1 : std::max(1, config.window_height), flags);
  if (!state.window) {
    log_error(std::string("drawing device: no window: ") + SDL_GetError());
    return false;
  }
  state.context = SDL_GL_CreateContext(state.window);
  if (!state.context) {
    log_error(std::string("drawing device: no OpenGL 3.3 core context: ") + SDL_GetError());
    return false;
  }
  if (epoxy_gl_version() < 33) {
    log_error("drawing device: OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3");
    return false;
  }
  SDL_GL_SetSwapInterval(config.kind == DeviceKind::Window ? 1 : 0);
  if (config.kind == DeviceKind::Window) {
    read_window_size();
    SDL_GetWindowPosition(state.window, &state.x, &state.y);
  }
  return detail::batch_init();
}

void close_gl() {
  if (detail::gl()) detail::fbo_destroy(state.frame);
  detail::record_reset();
  detail::batch_shutdown();
  if (state.context) SDL_GL_DeleteContext(state.context);
  if (state.window) SDL_DestroyWindow(state.window);
  if (state.sdl_video) {
    cursor_video_closing();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  state.context = nullptr;
  state.window = nullptr;
  state.sdl_video = false;
}

void target_app_surface() {
  int s = application_surface();
  const detail::Fbo* f = detail::surface_fbo(s);
  detail::set_target(detail::target_for(f ? f->fbo : 0, state.app_w, state.app_h, s));
}

// Draws the application surface into this frame's window framebuffer.
void compose() {
  state.composed = true;
  if (!detail::gl()) return;
  int dw, dh;
  drawable_size(dw, dh);
  detail::record_window_part();
  detail::Target window = detail::target_for(0, dw, dh, -1);
  window.window_frame = true;
  detail::set_target(window);
  IntRect r = letterbox(dw, dh);
  // The application surface is drawn opaque over the letterbox; only bars need the black.
  if (r.x != 0 || r.y != 0 || r.w != dw || r.h != dh) draw_clear_alpha(c_black, 1);
  bool blend = draw_get_blend_enable(), filter = draw_get_texture_filter(),
       repeat = draw_get_texture_repeat();
  int shader = shader_current();
  shader_reset();
  draw_set_blend_enable(false);
  draw_set_texture_filter(r.w != state.app_w || r.h != state.app_h);
  draw_set_texture_repeat(false);
  draw_surface_stretched(application_surface(), r.x, r.y, r.w, r.h);
  detail::flush();
  draw_set_blend_enable(blend);
  draw_set_texture_filter(filter);
  draw_set_texture_repeat(repeat);
  shader_set(shader);
}

}  // namespace

namespace detail {
GLuint window_frame_fbo() {
  int dw, dh;
  drawable_size(dw, dh);
  if (state.frame.width != dw || state.frame.height != dh || !state.frame.fbo) fbo_create(state.frame, dw, dh);
  return state.frame.fbo;
}
}  // namespace detail

bool device_open(const DeviceConfig& config) {
  if (state.open) device_close();
  state = State{};
  state.kind = config.kind;
  state.width = std::max(1, config.window_width);
  state.height = std::max(1, config.window_height);
  state.fullscreen = config.fullscreen;
  state.windowed_w = state.width;
  state.windowed_h = state.height;
  state.app_w = state.gui_w = state.width;
  state.app_h = state.gui_h = state.height;
  detail::draw_state_init();
  detail::surfaces_shutdown();  // surfaces made before any device are sizes only
  if (config.kind != DeviceKind::None && !open_gl(config)) {
    close_gl();
    state = State{};
    return false;
  }
  state.open = true;
  detail::application_surface_ensure(state.app_w, state.app_h);
  target_app_surface();
  load_lists();
  return true;
}

void device_close() {
  if (!state.open) return;
  detail::flush();
  detail::shaders_shutdown();
  fonts_clear();
  sprites_clear();
  detail::surfaces_shutdown();
  close_gl();
  detail::set_target(detail::Target{});
  state = State{};
}

bool device_is_open() {
  return state.open;
}
DeviceKind device_kind() {
  return state.kind;
}
bool device_has_gl() {
  return detail::gl();
}

int window_width() {
  return state.width;
}
int window_height() {
  return state.height;
}
void window_set_size(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  detail::frame_damaged();
  if (state.fullscreen) {
    // Full screen keeps the display's size; the request is the size to go back to.
    state.windowed_w = width;
    state.windowed_h = height;
    return;
  }
  state.width = width;
  state.height = height;
  if (state.window && state.kind == DeviceKind::Window) SDL_SetWindowSize(state.window, state.width, state.height);
}
int window_x() {
  return state.x;
}
int window_y() {
  return state.y;
}
void window_set_position(int x, int y) {
  state.x = x;
  state.y = y;
  if (state.window && state.kind == DeviceKind::Window) SDL_SetWindowPosition(state.window, x, y);
}
bool window_fullscreen() {
  return state.fullscreen;
}
void window_set_fullscreen(bool on) {
  if (on == state.fullscreen) return;
  if (on) {
    state.windowed_w = state.width;
    state.windowed_h = state.height;
    state.windowed_x = state.x;
    state.windowed_y = state.y;
  }
  state.fullscreen = on;
  detail::frame_damaged();
  if (state.window && state.kind == DeviceKind::Window) {
    SDL_SetWindowFullscreen(state.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) {
      // Without a window manager SDL keeps the display's size after leaving full screen;
      // asking for the old size and place puts both back, in its records and on screen.
      SDL_SetWindowSize(state.window, state.windowed_w, state.windowed_h);
      SDL_SetWindowPosition(state.window, state.windowed_x, state.windowed_y);
      state.x = state.windowed_x;
      state.y = state.windowed_y;
    }
    read_window_size();
    return;
  }
  // The headless devices' window takes the display's size as a real one does.
  state.width = on ? display_width() : state.windowed_w;
  state.height = on ? display_height() : state.windowed_h;
}
int display_width() {
  SDL_DisplayMode m;
  if (state.kind == DeviceKind::Window && state.sdl_video && SDL_GetDesktopDisplayMode(0, &m) == 0)
    return m.w;
  return 1920;
}
int display_height() {
  SDL_DisplayMode m;
  if (state.kind == DeviceKind::Window && state.sdl_video && SDL_GetDesktopDisplayMode(0, &m) == 0)
    return m.h;
  return 1080;
}
void window_notify_resized(int width, int height) {
  state.width = std::max(1, width);
  state.height = std::max(1, height);
  read_window_size();
  detail::frame_damaged();
}
void window_notify_exposed() {
  detail::frame_damaged();
}

void frame_prepare() {
  if (state.open) detail::record_drop_window();
}

void frame_begin(int app_width, int app_height) {
  if (!state.open) return;
  detail::target_stack_clear("the start of a frame");
  state.app_w = std::max(1, app_width);
  state.app_h = std::max(1, app_height);
  state.composed = false;
  // The last frame's composition is given up: this frame draws over what it would show.
  detail::record_drop_window();
  detail::stats_begin_frame();
  detail::sprites_frame_begin();
  detail::application_surface_ensure(state.app_w, state.app_h);
  target_app_surface();
  state.in_frame = true;
  detail::record_begin(application_surface());
  draw_clear_alpha(c_black, 1);
}

void view_begin(double cam_x, double cam_y, double cam_w, double cam_h, double cam_angle, int port_x,
                int port_y, int port_w, int port_h) {
  if (!state.open) return;
  target_app_surface();
  detail::Target t = detail::current_target();
  if (!(cam_w != 0) || !(cam_h != 0) || port_w <= 0 || port_h <= 0) return;
  t.vp_x = port_x;
  t.vp_y = port_y;
  t.vp_w = port_w;
  t.vp_h = port_h;
  double a = cam_angle * 3.14159265358979323846 / 180.0;
  double c = cam_angle == 0 ? 1 : std::cos(a), s = cam_angle == 0 ? 0 : std::sin(a);
  double cx = cam_x + cam_w / 2, cy = cam_y + cam_h / 2;
  // The camera rectangle is turned counter-clockwise by its angle, so the room appears
  // turned the other way: port offset = (dx cos - dy sin, dx sin + dy cos).
  double kx = 2 / cam_w, ky = 2 / cam_h;
  Matrix4 m{};
  m[0] = static_cast<float>(kx * c);
  m[4] = static_cast<float>(-kx * s);
  m[1] = static_cast<float>(ky * s);
  m[5] = static_cast<float>(ky * c);
  m[12] = static_cast<float>(-(kx * c * cx - kx * s * cy));
  m[13] = static_cast<float>(-(ky * s * cx + ky * c * cy));
  m[10] = 1;
  m[15] = 1;
  t.matrix = m;
  // The area a turned camera can show, for tiled draws.
  double ext_w = std::abs(cam_w * c) + std::abs(cam_h * s), ext_h = std::abs(cam_w * s) + std::abs(cam_h * c);
  t.view_x = cx - ext_w / 2;
  t.view_y = cy - ext_h / 2;
  t.view_w = ext_w;
  t.view_h = ext_h;
  detail::set_target(t);
}

void view_end() {
  if (!state.open) return;
  target_app_surface();
}

void gui_begin(int gui_width, int gui_height) {
  if (!state.open) return;
  detail::target_stack_clear("the start of the GUI pass");
  state.gui_w = std::max(1, gui_width);
  state.gui_h = std::max(1, gui_height);
  compose();
  int dw, dh;
  drawable_size(dw, dh);
  IntRect r = letterbox(dw, dh);
  detail::Target t = detail::target_for(0, state.gui_w, state.gui_h, -1);
  t.window_frame = true;
  t.fb_width = dw;
  t.fb_height = dh;
  t.vp_x = r.x;
  t.vp_y = r.y;
  t.vp_w = r.w;
  t.vp_h = r.h;
  detail::set_target(t);
}

void frame_present() {
  if (!state.open) return;
  detail::target_stack_clear("the end of a frame");
  if (!state.composed) compose();
  detail::flush();
  state.in_frame = false;
  if (detail::gl()) {
    bool unchanged = state.presented && detail::record_unchanged();
    detail::stats_current().drawn = !unchanged;
    if (state.kind != DeviceKind::Window) {
      // The application surface already holds an unchanged frame; the window's frame is
      // composed only for a screenshot.
      detail::record_run(!unchanged, true);
    } else if (unchanged) {
      detail::record_drop();  // the window already shows this frame
    } else {
      detail::record_run(true, false);
      GLuint fbo = detail::window_frame_fbo();
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, state.frame.width, state.frame.height, 0, state.frame.height, state.frame.width, 0,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
      detail::invalidate_bindings();
      SDL_GL_SwapWindow(state.window);
    }
    state.presented = true;
  }
  detail::stats_end_frame();
  state.composed = false;
  target_app_surface();
}

void device_finish() {
  if (!state.open || !detail::gl()) return;
  detail::flush();
  glFinish();
}

bool screenshot_save(const std::string& path) {
  if (!detail::gl()) {
    log_error("screenshot: the 'none' device has no pixels to write to " + path);
    return false;
  }
  if (!state.presented) {
    log_error("screenshot: no frame has been presented yet; nothing written to " + path);
    return false;
  }
  if (state.in_frame) {
    log_error("screenshot: a frame is being drawn; take it between frames; nothing written to " + path);
    return false;
  }
  detail::record_run_window();
  const detail::Fbo& f = state.frame;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4);
  if (!detail::fbo_read(f, 0, 0, f.width, f.height, px.data())) return false;
  // The window has no alpha: write it opaque.
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  if (!stbi_write_png(path.c_str(), f.width, f.height, 4, px.data(), f.width * 4)) {
    log_error("screenshot: cannot write " + path);
    return false;
  }
  return true;
}

WindowRect app_surface_window_rect() {
  IntRect r = letterbox(state.width, state.height);
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.w),
          static_cast<double>(r.h)};
}
int gui_width() {
  return state.gui_w;
}
int gui_height() {
  return state.gui_h;
}

}  // namespace platform::gfx
