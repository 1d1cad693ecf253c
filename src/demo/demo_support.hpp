#pragma once
// Small pieces the demonstrations share: assets found by name, colour integers, the room
// that holds a demonstration and the restart and close buttons of its end.
#include "platform/audio/audio.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"

namespace demo {

inline int sprite(const char* name) {
  return platform::gfx::sprite_find(name);
}
inline int font(const char* name) {
  return platform::gfx::font_find(name);
}
inline int sound(const char* name) {
  return platform::audio::sound_find(name);
}

// Red + 256 * green + 65536 * blue.
constexpr double rgb(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}
inline constexpr double c_white = rgb(255, 255, 255);
inline constexpr double c_black = 0;
inline constexpr double c_silver = rgb(192, 192, 192);
inline constexpr double c_yellow = rgb(255, 255, 0);
inline constexpr double c_cyan = rgb(0, 255, 255);

// A room of that size with view 0 over all of it, the backlog object and then the story
// object; returns its index.
int register_demo_room(const char* name, int width, int height, int log_object, int story_object);

// The end screen's two buttons (the restart and close sprites, idle, hover and select), one
// restart-button width either side of the view centre.
struct EndButtons {
  const char* restart_id;
  const char* close_id;
  int font;
};
void create_end_buttons(const EndButtons& b, double W, double H);

}  // namespace demo
