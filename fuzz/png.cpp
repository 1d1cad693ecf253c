// Image files: any bytes read as the fast path reads a sprite's PNG; what it accepts is a
// whole image of the size it gives.
#include <cstdlib>

#include "platform/gfx/png_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::gfx::detail::RgbaImage image;
  if (!platform::gfx::detail::png_decode_plain(data, size, image)) return 0;
  if (!image.pixels || image.w <= 0 || image.h <= 0) std::abort();
  // Every pixel was written: reading them all lets the sanitizer see any that were not.
  unsigned sum = 0;
  for (std::size_t i = 0, n = static_cast<std::size_t>(image.w) * static_cast<std::size_t>(image.h) * 4; i < n; ++i)
    sum += image.pixels.get()[i];
  return sum == 1 ? 0 : 0;
}
