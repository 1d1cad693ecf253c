#pragma once
// The common kind of PNG (8-bit RGB or RGBA, not interlaced, no transparent colour key)
// decoded to RGBA with a fast inflate: a full-size background decodes several times sooner
// than through the general decoder, which reads every other kind.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform::gfx::detail {

struct RgbaImage {
  std::unique_ptr<std::uint8_t, void (*)(void*)> pixels{nullptr, std::free};  // w x h x 4, rows top down
  int w = 0, h = 0;
};

// The image, or false when the file is not of that kind or not whole (nothing is logged:
// the general decoder then reads it and tells what is wrong).
bool png_decode_plain(const std::string& file, RgbaImage& out);
// The same from bytes in memory.
bool png_decode_plain(const std::uint8_t* bytes, std::size_t size, RgbaImage& out);

}  // namespace platform::gfx::detail
