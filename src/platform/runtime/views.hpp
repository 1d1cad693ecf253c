#pragma once
// Views, the application surface and the GUI layer.
//
// A view shows the camera rectangle of the room (x, y, w, h, turned by angle degrees about
// its centre) in the port rectangle of the application surface. With views off the whole
// room is one view. The application surface is drawn to the window letterboxed to keep its
// aspect; the GUI layer covers the same rectangle at the GUI size.
#include <array>

namespace platform {

constexpr int view_count = 8;

struct View {
  bool visible = false;
  double x = 0, y = 0, w = 0, h = 0, angle = 0;  // camera, room pixels
  // Port in application-surface pixels; a width or height of 0 takes the camera's.
  int port_x = 0, port_y = 0, port_w = 0, port_h = 0;
};

// A visible view of the camera rectangle; the port defaults to the camera's size at 0, 0.
inline View view_make(double x, double y, double w, double h, int port_x = 0, int port_y = 0, int port_w = 0,
                      int port_h = 0) {
  View v;
  v.visible = true;
  v.x = x;
  v.y = y;
  v.w = w;
  v.h = h;
  v.port_x = port_x;
  v.port_y = port_y;
  v.port_w = port_w;
  v.port_h = port_h;
  return v;
}

// The current room's views (set from its definition when the room starts).
bool views_enabled();
void set_views_enabled(bool on);
// Out-of-range indices give a hidden, empty view (and writes do nothing).
View view_get(int index);
void view_set(int index, const View& v);
void view_set_visible(int index, bool visible);
void view_set_camera(int index, double x, double y, double w, double h);
void view_set_camera_pos(int index, double x, double y);
void view_set_camera_angle(int index, double angle);
void view_set_port(int index, int x, int y, int w, int h);
// The port with the defaults filled in.
View view_resolved(int index);

// The application surface: view 0's port size when views are on, else the room's size,
// unless code has resized it.
int app_surface_width();
int app_surface_height();
void app_surface_resize(int width, int height);
void app_surface_reset_size();  // back to following the room

// The GUI layer: the window's size unless set; a width or height of 0 or less goes back to
// following the window.
void display_set_gui_size(int width, int height);
int display_get_gui_width();
int display_get_gui_height();

// Where the application surface lands in the window, in window pixels.
struct ScreenRect {
  double x = 0, y = 0, width = 0, height = 0;
};
ScreenRect app_surface_window_rect();

// Coordinate mapping of pointer positions (window pixels) through the letterbox, and
// through view 0's camera for room coordinates.
void window_to_gui(double wx, double wy, double& gx, double& gy);
void window_to_room(double wx, double wy, double& rx, double& ry);
void gui_to_window(double gx, double gy, double& wx, double& wy);
void room_to_window(double rx, double ry, double& wx, double& wy);

// The view being drawn (0..7) during the room's draw passes; -1 outside them and when
// views are off.
int view_current();

namespace detail {
void set_view_current(int index);
void views_load(bool enabled, const std::array<View, view_count>& views);
void views_reset();
}  // namespace detail

}  // namespace platform
