// Sprite, instance and pointer helpers of utilities.hpp.
#include <algorithm>
#include <cmath>

#include "engine/core/script_state.hpp"
#include "engine/core/utilities.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/input.hpp"
#include "platform/runtime/frame_loop.hpp"
#include "platform/runtime/instance.hpp"

namespace orvik {
namespace {

// Falls back to 60 when the reported speed is zero or negative, so the division in
// sprite_get_speed_real never has a zero divisor.
double game_speed() {
  return platform::game_get_speed() > 0 ? platform::game_get_speed() : 60;
}

// Orders the corners first, so x = 100 with width -40 covers 60 to 100.
bool inside(double px, double py, double x, double y, double width, double height) {
  const double x1 = std::min(x, x + width), x2 = std::max(x, x + width);
  const double y1 = std::min(y, y + height), y2 = std::max(y, y + height);
  return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

}  // namespace

// A sprite advancing 0.5 frames per game frame at game speed 60 plays at 30 frames per second.
double sprite_get_speed_fps(int sprite) {
  const double speed = platform::gfx::sprite_get_speed(sprite);
  if (platform::gfx::sprite_get_speed_type(sprite) == platform::gfx::SpeedUnit::FramesPerGameFrame) {
    return speed * game_speed();
  }
  return speed;
}

double sprite_get_speed_real(int sprite) {
  const double speed = platform::gfx::sprite_get_speed(sprite);
  if (platform::gfx::sprite_get_speed_type(sprite) == platform::gfx::SpeedUnit::FramesPerSecond) {
    return speed / game_speed();
  }
  return speed;
}

int sprite_get_index(int sprite) {
  const int frames = platform::gfx::sprite_get_number(sprite);
  if (frames <= 0) return 0;
  const double seconds = static_cast<double>(platform::current_time_us()) / 1000000.0;
  // At 10 frames per second, 2.5 seconds make 25 frames; with 8 frames in the sprite the remainder
  // is 1.
  double frame = std::fmod(seconds * sprite_get_speed_fps(sprite), frames);
  // Converting a NaN to int is undefined, so a non-finite speed ends here.
  if (!std::isfinite(frame)) return 0;
  if (frame < 0) frame += frames;  // a negative speed runs backwards through valid frames
  // Adding the frame count to a tiny negative remainder can round up to the count itself; the
  // clamp keeps the index valid.
  return std::clamp(static_cast<int>(std::floor(frame)), 0, frames - 1);
}

platform::Instance* instance_find_var(const std::string& name, int n) {
  platform::Instance* caller = self();
  // This shortcut applies to n = 0 alone; for a larger n the caller is counted at its place in the
  // walk.
  if (n == 0 && caller && caller->alive() && caller->has_var(name)) return caller;
  platform::Instance* found = nullptr;
  for (platform::Instance* inst : platform::instances_of(platform::all_instances)) {
    if (!inst->alive() || !inst->has_var(name)) continue;
    // Remembering each match before counting down is what makes the last one the answer when n is
    // too large.
    found = inst;
    if (n <= 0) break;
    --n;
  }
  return found;
}

int mouse_check_region(double x, double y, double width, double height) {
  return inside(platform::mouse_x(), platform::mouse_y(), x, y, width, height) ? 1 : 0;
}

int mouse_check_region_gui(double x, double y, double width, double height) {
  return inside(platform::mouse_gui_x(), platform::mouse_gui_y(), x, y, width, height) ? 1 : 0;
}

}  // namespace orvik
