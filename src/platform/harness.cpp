/*
 * Brings the runtime into a known state for a scripted run and puts it back afterwards. The
 * constructor gets the audio and video devices to the kinds asked for and then resets; the
 * destructor resets again, while the video device is still open. In between, run steps frames one
 * at a time until the count is reached or the game ends.
 */
#include "platform/harness.hpp"

#include "platform/asset_list.hpp"
#include "platform/system.hpp"

namespace platform {

Harness::Harness(const HarnessOptions& options) {
  if (!options.asset_root.empty()) set_asset_root(options.asset_root);
  if (audio::device_kind() != options.audio && !audio::device_open(options.audio)) device_ok_ = false;
  // An open device of the right kind is kept and only resized; opened_device_ then stays false, so
  // the destructor leaves that device open.
  if (gfx::device_is_open() && gfx::device_kind() != options.device) gfx::device_close();
  if (!gfx::device_is_open()) {
    gfx::DeviceConfig config;
    config.kind = options.device;
    config.window_width = options.window_width;
    config.window_height = options.window_height;
    opened_device_ = gfx::device_open(config);
    device_ok_ = device_ok_ && opened_device_;
  } else {
    gfx::window_set_size(options.window_width, options.window_height);
  }
  reset();
}

Harness::~Harness() {
  reset();
  if (opened_device_) gfx::device_close();
}

void Harness::reset() {
  runtime_reset();
  run_game_restart_hooks();
  set_game_start_hook(nullptr);
  set_fixed_step(true);
  set_frame_pacing(false);
  game_set_speed(60);
}

bool Harness::start(int room) {
  return game_begin(room);
}
bool Harness::start(std::string_view room_name) {
  int room = room_find(room_name);
  return room >= 0 && game_begin(room);
}

int Harness::run(int frames) {
  int n = 0;
  for (; n < frames && game_running(); ++n) frame_run();
  return n;
}

void Harness::move_mouse_gui(double gui_x, double gui_y) {
  double wx, wy;
  gui_to_window(gui_x, gui_y, wx, wy);
  move_mouse(wx, wy);
}
void Harness::move_mouse_room(double room_x, double room_y) {
  double wx, wy;
  room_to_window(room_x, room_y, wx, wy);
  move_mouse(wx, wy);
}

}  // namespace platform
