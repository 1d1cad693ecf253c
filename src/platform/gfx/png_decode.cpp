#include "platform/gfx/png_decode.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files.hpp"

namespace platform::gfx::detail {
namespace {

// Larger images are left to the general decoder, so that sizes never overflow here.
constexpr std::uint32_t max_side = 16384;

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint8_t paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter in place; `prior` is the row above as decoded (zeros for the first).
bool unfilter(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::size_t bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = bpp; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2: {
      // Eight bytes at a time, each added on its own (the usual filter of large images).
      constexpr std::uint64_t high = 0x8080808080808080u;
      std::size_t i = 0;
      for (; i + 8 <= n; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, prior + i, 8);
        const std::uint64_t sum = ((a & ~high) + (b & ~high)) ^ ((a ^ b) & high);
        std::memcpy(row + i, &sum, 8);
      }
      for (; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      return true;
    }
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        int left = i >= bpp ? row[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + ((left + prior[i]) >> 1));
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        int left = i >= bpp ? row[i - bpp] : 0, upper_left = i >= bpp ? prior[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, prior[i], upper_left));
      }
      return true;
    default:
      return false;
  }
}

// RGB to opaque RGBA. Four bytes are read for each pixel but the last, whose fourth byte
// lies past the row.
void spread_rgb(const std::uint8_t* rgb, std::uint8_t* rgba, std::uint32_t w) {
  std::uint32_t x = 0;
  for (; x + 1 < w; ++x) {
    std::uint8_t px[4];
    std::memcpy(px, rgb + x * 3, 4);
    px[3] = 255;
    std::memcpy(rgba + x * 4, px, 4);
  }
  std::memcpy(rgba + x * 4, rgb + x * 3, 3);
  rgba[x * 4 + 3] = 255;
}

}  // namespace

bool png_decode_plain(const std::uint8_t* bytes, std::size_t size, RgbaImage& out) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!bytes || size < 8 + 25 || std::memcmp(bytes, signature, 8) != 0) return false;
  std::uint32_t w = 0, h = 0;
  std::size_t bpp = 0;
  std::vector<std::uint8_t> joined;  // the image data, when it comes in several chunks
  const std::uint8_t* data = nullptr;
  std::size_t data_size = 0;
  bool header = false, ended = false;
  for (std::size_t pos = 8; !ended;) {
    if (size - pos < 12) return false;
    const std::uint32_t length = be32(bytes + pos);
    const std::uint8_t* type = bytes + pos + 4;
    if (length > size - pos - 12) return false;
    const std::uint8_t* body = bytes + pos + 8;
    pos += 12 + std::size_t{length};
    if (!header) {
      // IHDR: width, height, bit depth 8, colour type 2 or 6, deflate, adaptive filters, no interlace.
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      w = be32(body);
      h = be32(body + 4);
      if (w == 0 || h == 0 || w > max_side || h > max_side || body[8] != 8 || body[10] != 0 ||
          body[11] != 0 || body[12] != 0)
        return false;
      if (body[9] == 2)
        bpp = 3;
      else if (body[9] == 6)
        bpp = 4;
      else
        return false;
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!data) {
        data = body;
        data_size = length;
      } else {
        if (joined.empty()) joined.assign(data, data + data_size);
        joined.insert(joined.end(), body, body + length);
      }
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      return false;  // a colour key makes alpha: the general decoder's part
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      return false;  // an unknown critical chunk
    }
  }
  if (!data) return false;
  if (!joined.empty()) {
    data = joined.data();
    data_size = joined.size();
  }
  // The image data inflates into the end of the pixel buffer and is unfiltered row by row
  // towards its start: one buffer of fresh pages rather than two.
  const std::size_t stride = std::size_t{w} * bpp, raw_size = std::size_t{h} * (stride + 1),
                    out_size = std::size_t{w} * h * 4, size_needed = std::max(raw_size, out_size);
  RgbaImage img;
  img.pixels.reset(static_cast<std::uint8_t*>(std::malloc(size_needed)));
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!img.pixels || !inflater) return false;
  std::uint8_t* const pixels = img.pixels.get();
  std::uint8_t* const raw = pixels + (size_needed - raw_size);
  std::size_t got = 0;
  if (libdeflate_zlib_decompress(inflater.get(), data, data_size, raw, raw_size, &got) !=
          LIBDEFLATE_SUCCESS ||
      got != raw_size)
    return false;
  // An RGB row is unfiltered in a row of its own before it is spread to RGBA, since the
  // RGBA rows written catch up with the last rows of image data.
  std::vector<std::uint8_t> rows(bpp == 3 ? 2 * stride : stride, 0);
  std::uint8_t *prior = rows.data(), *current = bpp == 3 ? rows.data() + stride : nullptr;
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint8_t* line = raw + std::size_t{y} * (stride + 1);
    std::uint8_t* dst = pixels + std::size_t{y} * w * 4;
    if (bpp == 4) {
      // In place, then down to its place; the row above is already there.
      std::uint8_t* row = line + 1;
      if (!unfilter(line[0], row, prior, stride, bpp)) return false;
      std::memmove(dst, row, stride);
      prior = dst;
      continue;
    }
    std::memcpy(current, line + 1, stride);
    if (!unfilter(line[0], current, prior, stride, bpp)) return false;
    spread_rgb(current, dst, w);
    std::swap(prior, current);
  }
  img.w = static_cast<int>(w);
  img.h = static_cast<int>(h);
  out = std::move(img);
  return true;
}

bool png_decode_plain(const std::string& file, RgbaImage& out) {
  std::string why;
  auto bytes = read_file_checked(file, max_image_file_bytes, why);
  return bytes && png_decode_plain(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), out);
}

}  // namespace platform::gfx::detail
