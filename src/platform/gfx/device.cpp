// A device with no GL: the frame passes do nothing and the window only keeps its sizes.
// The GL-backed devices replace this file's bodies.
#include "platform/gfx/device.hpp"

#include "platform/log.hpp"

namespace platform::gfx {
namespace {
struct State {
  bool open = false;
  DeviceKind kind = DeviceKind::None;
  int width = 1280, height = 720, x = 0, y = 0;
  bool fullscreen = false;
} state;
}  // namespace

bool device_open(const DeviceConfig& config) {
  if (config.kind != DeviceKind::None) {
    log_error("drawing device: only the 'none' device is available in this build");
    return false;
  }
  state = State{};
  state.open = true;
  state.kind = config.kind;
  state.width = config.window_width;
  state.height = config.window_height;
  state.fullscreen = config.fullscreen;
  return true;
}
void device_close() { state.open = false; }
bool device_is_open() { return state.open; }
DeviceKind device_kind() { return state.kind; }
bool device_has_gl() { return false; }

int window_width() { return state.width; }
int window_height() { return state.height; }
void window_set_size(int width, int height) {
  state.width = width;
  state.height = height;
}
int window_x() { return state.x; }
int window_y() { return state.y; }
void window_set_position(int x, int y) {
  state.x = x;
  state.y = y;
}
bool window_fullscreen() { return state.fullscreen; }
void window_set_fullscreen(bool on) { state.fullscreen = on; }
int display_width() { return 1920; }
int display_height() { return 1080; }
void window_notify_resized(int width, int height) { window_set_size(width, height); }

void frame_begin(int, int) {}
void view_begin(double, double, double, double, double, int, int, int, int) {}
void view_end() {}
void gui_begin(int, int) {}
void frame_present() {}
bool screenshot_save(const std::string& path) {
  log_error("screenshot: the 'none' device has no pixels to write to " + path);
  return false;
}

}  // namespace platform::gfx
