#pragma once
// A headless game for tests: video and audio device `none` (or others when asked), fixed
// step, no frame pacing. Input is scripted and takes effect on the next frame, as real
// events do. Destroying the harness resets the runtime (every instance destroyed, restart
// hooks run), so each test starts clean.
//
//   platform::Harness h;
//   h.start("rm_test");
//   h.press_key(platform::vk::space);
//   h.run(1);  // the frame in which Space is pressed
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/audio.hpp"
#include "platform/gfx/device.hpp"
#include "platform/runtime.hpp"

namespace platform {

struct HarnessOptions {
  gfx::DeviceKind device = gfx::DeviceKind::None;
  audio::DeviceKind audio = audio::DeviceKind::None;
  int window_width = 1280, window_height = 720;
  // Asset root for the device's lists; empty keeps the current one.
  std::string asset_root;
};

class Harness {
 public:
  Harness() : Harness(HarnessOptions{}) {}
  explicit Harness(const HarnessOptions& options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // False when the device asked for could not be opened.
  bool device_ok() const { return device_ok_; }

  // Starts the game in a room (by index or name); false when there is no such room.
  bool start(int room);
  bool start(std::string_view room_name);
  // Runs frames; stops early when the game ends. Returns the frames run.
  int run(int frames = 1);
  std::int64_t frame() const { return frame_count(); }
  bool running() const { return game_running(); }

  // ---- scripted input ----
  void press_key(int key) { input_key_down(key); }
  void release_key(int key) { input_key_up(key); }
  void type(std::string_view utf8) { input_text(utf8); }
  void move_mouse(double window_x, double window_y) { input_mouse_move(window_x, window_y); }
  // Moves the pointer to where a GUI or room position is now shown.
  void move_mouse_gui(double gui_x, double gui_y);
  void move_mouse_room(double room_x, double room_y);
  void press_mouse(int button = mb_left) { input_mouse_down(button); }
  void release_mouse(int button = mb_left) { input_mouse_up(button); }
  void wheel(int steps) { input_mouse_wheel(steps); }
  void touch_down(int touch, double window_x, double window_y) {
    input_touch_down(touch, window_x, window_y);
  }
  void touch_move(int touch, double window_x, double window_y) {
    input_touch_move(touch, window_x, window_y);
  }
  void touch_up(int touch, double window_x, double window_y) { input_touch_up(touch, window_x, window_y); }

  // ---- instances ----
  template <class T>
  T* find(int n = 0) const {
    return static_cast<T*>(instance_find(object_of<T>(), n));
  }
  template <class T>
  int count() const {
    return instance_number(object_of<T>());
  }

  // Back to a clean runtime without closing the device.
  void reset();

 private:
  bool opened_device_ = false;
  bool device_ok_ = true;
};

}  // namespace platform
