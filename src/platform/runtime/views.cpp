/*
 * Stores the views and the sizes of the application surface and the GUI, and converts points
 * between window, GUI and room coordinates. Both kinds of conversion start from
 * app_surface_window_rect, the centred rectangle that the surface fills in the window; the room
 * ones then go through surface pixels and, when views are enabled and view 0 is visible, its port
 * and camera. Each pair of conversions must stay the inverse of the other, so a change to one
 * direction needs the matching change in the other.
 */
#include "platform/runtime/views.hpp"

#include <algorithm>
#include <cmath>

#include "platform/gfx/device.hpp"
#include "platform/runtime/room.hpp"

namespace platform {
namespace {
struct State {
  bool enabled = false;
  std::array<View, view_count> views{};
  int app_w = 0, app_h = 0;  // 0: follow the room
  int gui_w = 0, gui_h = 0;  // 0: follow the window
} state;

bool valid(int i) {
  return i >= 0 && i < view_count;
}
constexpr double pi = 3.14159265358979323846;
}  // namespace

bool views_enabled() {
  return state.enabled;
}
void set_views_enabled(bool on) {
  state.enabled = on;
}

// An index out of range yields a default view here, and the setters ignore it.
View view_get(int index) {
  return valid(index) ? state.views[index] : View{};
}
void view_set(int index, const View& v) {
  if (valid(index)) state.views[index] = v;
}
void view_set_visible(int index, bool visible) {
  if (valid(index)) state.views[index].visible = visible;
}
void view_set_camera(int index, double x, double y, double w, double h) {
  if (!valid(index)) return;
  auto& v = state.views[index];
  v.x = x;
  v.y = y;
  v.w = w;
  v.h = h;
}
void view_set_camera_pos(int index, double x, double y) {
  if (!valid(index)) return;
  state.views[index].x = x;
  state.views[index].y = y;
}
void view_set_camera_angle(int index, double angle) {
  if (valid(index)) state.views[index].angle = angle;
}
void view_set_port(int index, int x, int y, int w, int h) {
  if (!valid(index)) return;
  auto& v = state.views[index];
  v.port_x = x;
  v.port_y = y;
  v.port_w = w;
  v.port_h = h;
}
// A port size of zero or less means "as large as the camera": a camera 960 wide then gets a port
// 960 wide. The stored view keeps its unset port, so it goes on following the camera.
View view_resolved(int index) {
  View v = view_get(index);
  if (v.port_w <= 0) v.port_w = static_cast<int>(std::lround(v.w));
  if (v.port_h <= 0) v.port_h = static_cast<int>(std::lround(v.h));
  return v;
}

namespace {
// An explicit size wins, then the port of a visible view 0, then the room. The result is at least
// 1 by 1, even with no current room, because the conversions divide by it.
void app_size(int& w, int& h) {
  if (state.app_w > 0 && state.app_h > 0) {
    w = state.app_w;
    h = state.app_h;
    return;
  }
  if (state.enabled && state.views[0].visible) {
    View v = view_resolved(0);
    w = v.port_w;
    h = v.port_h;
  } else {
    w = room_width();
    h = room_height();
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
}
}  // namespace

int app_surface_width() {
  int w, h;
  app_size(w, h);
  return w;
}
int app_surface_height() {
  int w, h;
  app_size(w, h);
  return h;
}
// Bad sizes are ignored here, whereas display_set_gui_size takes them as a return to the window's
// size.
void app_surface_resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  state.app_w = width;
  state.app_h = height;
}
void app_surface_reset_size() {
  state.app_w = state.app_h = 0;
}

void display_set_gui_size(int width, int height) {
  if (width <= 0 || height <= 0) {
    state.gui_w = state.gui_h = 0;
    return;
  }
  state.gui_w = width;
  state.gui_h = height;
}
int display_get_gui_width() {
  return state.gui_w > 0 ? state.gui_w : std::max(gfx::window_width(), 1);
}
int display_get_gui_height() {
  return state.gui_h > 0 ? state.gui_h : std::max(gfx::window_height(), 1);
}

// Whole pixels, as the device places the surface.
ScreenRect app_surface_window_rect() {
  int ww = std::max(gfx::window_width(), 1), wh = std::max(gfx::window_height(), 1);
  int aw = app_surface_width(), ah = app_surface_height();
  // The smaller ratio keeps the whole surface visible with its proportions. A 1280x720 surface in
  // a 1920x1200 window gets min(1.5, 1.67) = 1.5, so it covers 1920x1080 and starts at (0, 60),
  // with bars above and below.
  double scale = std::min(static_cast<double>(ww) / aw, static_cast<double>(wh) / ah);
  int w = std::max(1, static_cast<int>(std::lround(aw * scale)));
  int h = std::max(1, static_cast<int>(std::lround(ah * scale)));
  return ScreenRect{static_cast<double>((ww - w) / 2), static_cast<double>((wh - h) / 2),
                    static_cast<double>(w), static_cast<double>(h)};
}

// Points in the bars are not clamped and land outside the GUI: with that rectangle and a GUI 720
// high, window y 30 becomes (30 - 60) * 720 / 1080 = -20.
void window_to_gui(double wx, double wy, double& gx, double& gy) {
  ScreenRect r = app_surface_window_rect();
  gx = (wx - r.x) * display_get_gui_width() / r.width;
  gy = (wy - r.y) * display_get_gui_height() / r.height;
}
void gui_to_window(double gx, double gy, double& wx, double& wy) {
  ScreenRect r = app_surface_window_rect();
  wx = r.x + gx * r.width / display_get_gui_width();
  wy = r.y + gy * r.height / display_get_gui_height();
}

void window_to_room(double wx, double wy, double& rx, double& ry) {
  ScreenRect r = app_surface_window_rect();
  // Application-surface pixels first.
  double ax = (wx - r.x) * app_surface_width() / r.width;
  double ay = (wy - r.y) * app_surface_height() / r.height;
  // Without a usable view 0, one surface pixel is one room unit, counted from the room's origin.
  if (!state.enabled || !state.views[0].visible) {
    rx = ax;
    ry = ay;
    return;
  }
  View v = view_resolved(0);
  // Offset from the camera's centre, in room units, because the camera turns about its centre.
  // With a port 1920 wide at 0 and a camera 960 wide, surface x 1440 gives 720 - 480 = 240.
  double lx = (ax - v.port_x) * v.w / std::max(v.port_w, 1) - v.w / 2;
  double ly = (ay - v.port_y) * v.h / std::max(v.port_h, 1) - v.h / 2;
  // The camera rectangle is turned counter-clockwise on screen by its angle (y down).
  double a = v.angle * pi / 180, c = std::cos(a), s = std::sin(a);
  // At 90 degrees, a point 100 to the right of the centre on screen lies 100 above it in the room.
  rx = v.x + v.w / 2 + lx * c + ly * s;
  ry = v.y + v.h / 2 - lx * s + ly * c;
}
// Undoes window_to_room in reverse order: offset from the camera's centre, the opposite rotation,
// then scaling into the port. A camera size of zero is replaced by 1 as the divisor.
void room_to_window(double rx, double ry, double& wx, double& wy) {
  ScreenRect r = app_surface_window_rect();
  double ax = rx, ay = ry;
  if (state.enabled && state.views[0].visible) {
    View v = view_resolved(0);
    double dx = rx - (v.x + v.w / 2), dy = ry - (v.y + v.h / 2);
    double a = v.angle * pi / 180, c = std::cos(a), s = std::sin(a);
    double lx = dx * c - dy * s, ly = dx * s + dy * c;
    ax = v.port_x + (lx + v.w / 2) * v.port_w / (v.w != 0 ? v.w : 1);
    ay = v.port_y + (ly + v.h / 2) * v.port_h / (v.h != 0 ? v.h : 1);
  }
  wx = r.x + ax * r.width / app_surface_width();
  wy = r.y + ay * r.height / app_surface_height();
}

namespace {
// Kept outside State, so views_reset has to clear it separately.
int current_view = -1;
}
int view_current() {
  return current_view;
}

namespace detail {
void set_view_current(int index) {
  current_view = index;
}
// Replaces every view but leaves the surface and GUI sizes alone, so sizes set by the game outlast
// a room change.
void views_load(bool enabled, const std::array<View, view_count>& views) {
  state.enabled = enabled;
  state.views = views;
}
void views_reset() {
  state = State{};
  current_view = -1;
}
}  // namespace detail

}  // namespace platform
