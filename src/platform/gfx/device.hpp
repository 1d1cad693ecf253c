#pragma once
// The drawing device and the frame's passes as the runtime's frame loop drives them.
//   window:    an SDL window with an OpenGL 3.3 core context
//   offscreen: SDL's offscreen video driver (Mesa renders without a display)
//   none:      no GL at all; drawing does nothing, sizes are kept
#include <string>

namespace platform::gfx {

enum class DeviceKind { None, Offscreen, Window };

struct DeviceConfig {
  DeviceKind kind = DeviceKind::None;
  int window_width = 1280;
  int window_height = 720;
  std::string title = "Velduram";
  bool fullscreen = false;
};

// Opens the device; on failure logs a clear message and returns false. Opening also reads
// the asset lists of the drawing half (sprites.tsv, fonts.tsv, shaders.tsv under
// asset_root(); missing lists are logged and leave that kind empty) and compiles the
// shaders on GL devices. Closing frees every sprite, surface, font and shader.
bool device_open(const DeviceConfig& config);
void device_close();
bool device_is_open();
DeviceKind device_kind();
// True when GL is available (window or offscreen).
bool device_has_gl();

// ---- the window (on `none` a virtual window that keeps what it is told) ----
int window_width();
int window_height();
void window_set_size(int width, int height);
int window_x();
int window_y();
void window_set_position(int x, int y);
bool window_fullscreen();
void window_set_fullscreen(bool on);
int display_width();
int display_height();
// Called by the runtime when SDL reports that the window changed size.
void window_notify_resized(int width, int height);
// The window's contents were lost (uncovered, restored): the next frame is drawn again.
void window_notify_exposed();

// ---- the frame, in the order the runtime calls it ----
// Makes the application surface (resized to width x height when needed) the target.
// A new frame is about to run its events: the last frame's composition, kept for a
// screenshot, is given up, since the frame's events may change what it would show.
void frame_prepare();
void frame_begin(int app_width, int app_height);
// One view: the camera rectangle of the room (with its angle in degrees) is drawn into
// the port rectangle of the application surface. Without views the whole room is one view.
void view_begin(double cam_x, double cam_y, double cam_w, double cam_h, double cam_angle, int port_x,
                int port_y, int port_w, int port_h);
void view_end();
// Draws the application surface to the window (letterboxed to keep its aspect), then
// makes the window the target with a projection of gui_width x gui_height.
void gui_begin(int gui_width, int gui_height);
// Ends the GUI pass and presents the frame.
void frame_present();
// Waits until the GPU has done everything drawn so far (nothing on `none`): a measurement
// that includes drawing ends with it, and starts after it so that earlier frames are not
// counted in.
void device_finish();
// Writes the last presented frame as PNG; false (logged) when there is nothing to write.
bool screenshot_save(const std::string& path);

// Where the application surface lands in the window (letterboxed to keep its aspect), in
// window pixels. The GUI pass is mapped onto the same rectangle, so a window position p
// is the GUI position (p - (x, y)) * gui size / (width, height).
struct WindowRect {
  double x = 0, y = 0, width = 0, height = 0;
};
WindowRect app_surface_window_rect();
int gui_width();
int gui_height();

}  // namespace platform::gfx
