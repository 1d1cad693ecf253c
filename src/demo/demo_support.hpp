#pragma once
// Small pieces the demonstrations share: assets found by name and colour integers.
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
inline constexpr double c_yellow = rgb(255, 255, 0);
inline constexpr double c_cyan = rgb(0, 255, 255);

}  // namespace demo
