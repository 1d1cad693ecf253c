#pragma once
// Shared helpers of the drawing tests: a fixture that opens the offscreen device (or
// skips when no GL context can be made), small sprite makers and pixel comparisons.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/asset_list.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
}  // namespace platform::gfx

namespace gfx_test {

using namespace platform::gfx;

// An empty folder as asset root, so that tests see only what they make themselves.
inline std::string empty_asset_root() {
  auto dir = std::filesystem::temp_directory_path() / ("orvik_gfx_empty_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline bool open_device(DeviceKind kind, int w = 320, int h = 180) {
  platform::set_asset_root(empty_asset_root());
  DeviceConfig c;
  c.kind = kind;
  c.window_width = w;
  c.window_height = h;
  platform::log_set_quiet(true);  // "no sprites.tsv" and the like
  bool ok = device_open(c);
  platform::log_set_quiet(false);
  platform::log_reset();
  return ok;
}

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!open_device(DeviceKind::Offscreen))
      GTEST_SKIP() << "no OpenGL context could be created on the offscreen device; render test skipped";
  }
  void TearDown() override { device_close(); }

  // A target surface cleared to transparent black.
  int canvas(int w = 64, int h = 64) {
    int s = surface_create(w, h);
    surface_clear(s, c_black, 0);
    return s;
  }
};

inline bool near(const Pixel& p, int r, int g, int b, int a, int tol = 3) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol &&
         std::abs(p.a - a) <= tol;
}

#define EXPECT_PIXEL(surface, x, y, r, g, b, a) EXPECT_PIXEL_TOL(surface, x, y, r, g, b, a, 3)
#define EXPECT_PIXEL_TOL(surface, x, y, r, g, b, a, tol)                                                \
  do {                                                                                                  \
    ::platform::gfx::Pixel p_ = ::platform::gfx::surface_read_pixel((surface), (x), (y));               \
    EXPECT_TRUE(::gfx_test::near(p_, (r), (g), (b), (a), (tol)))                                        \
        << "pixel (" << (x) << ", " << (y) << ") is " << p_ << ", expected rgba(" << (r) << ", " << (g) \
        << ", " << (b) << ", " << (a) << ")";                                                           \
  } while (0)

// RGBA pixels of `frames` frames side by side, each frame one colour.
inline std::vector<std::uint8_t> solid_frames(int w, int h, const std::vector<int>& colours,
                                              int alpha = 255) {
  int frames = static_cast<int>(colours.size());
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * frames * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * frames; ++x) {
      int c = colours[static_cast<std::size_t>(x / w)];
      std::uint8_t* d = &px[static_cast<std::size_t>((y * w * frames + x) * 4)];
      d[0] = static_cast<std::uint8_t>(colour_get_red(c));
      d[1] = static_cast<std::uint8_t>(colour_get_green(c));
      d[2] = static_cast<std::uint8_t>(colour_get_blue(c));
      d[3] = static_cast<std::uint8_t>(alpha);
    }
  return px;
}

// One frame whose left half is `left` and right half `right`.
inline std::vector<std::uint8_t> halves(int w, int h, int left, int right) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int c = x < w / 2 ? left : right;
      std::uint8_t* d = &px[static_cast<std::size_t>((y * w + x) * 4)];
      d[0] = static_cast<std::uint8_t>(colour_get_red(c));
      d[1] = static_cast<std::uint8_t>(colour_get_green(c));
      d[2] = static_cast<std::uint8_t>(colour_get_blue(c));
      d[3] = 255;
    }
  return px;
}

inline std::filesystem::path temp_dir(const std::string& name) {
  auto dir =
      std::filesystem::temp_directory_path() / ("orvik_gfx_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace gfx_test
