// The fast PNG path: the same pixels as the general decoder for every filter, both colour
// kinds and split image data; every other kind and every damaged file left to the general
// decoder, without reading outside the file.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <stb/stb_image.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/png_decode.hpp"

namespace {

using platform::gfx::detail::png_decode_plain;
using platform::gfx::detail::RgbaImage;
using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& body) {
  put32(out, static_cast<std::uint32_t>(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32(out, libdeflate_crc32(0, typed.data(), typed.size()));
}

std::uint8_t paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

struct Spec {
  int w, h, channels;
  int idat_parts = 1;
  std::uint8_t colour_type = 0, bit_depth = 8, interlace = 0;  // 0 colour type: from channels
  bool colour_key = false;
};

// Pixels that vary in every direction, so that each filter changes the bytes.
Bytes pixels(const Spec& s) {
  Bytes px(static_cast<std::size_t>(s.w * s.h * s.channels));
  unsigned x = 12345;
  for (auto& b : px) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>((&b - px.data()) * 7 % 251 + (x >> 28));
  }
  return px;
}

// A PNG whose rows take the five filters in turn.
Bytes encode(const Spec& s, const Bytes& px) {
  const std::size_t stride = static_cast<std::size_t>(s.w * s.channels),
                    bpp = static_cast<std::size_t>(s.channels);
  Bytes raw;
  for (int y = 0; y < s.h; ++y) {
    const std::uint8_t* row = px.data() + static_cast<std::size_t>(y) * stride;
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    int filter = y % 5;
    raw.push_back(static_cast<std::uint8_t>(filter));
    for (std::size_t i = 0; i < stride; ++i) {
      int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
      int pred = filter == 1   ? a
                 : filter == 2 ? b
                 : filter == 3 ? (a + b) / 2
                 : filter == 4 ? paeth(a, b, c)
                               : 0;
      raw.push_back(static_cast<std::uint8_t>(row[i] - pred));
    }
  }
  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  Bytes z(libdeflate_zlib_compress_bound(c, raw.size()));
  z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), z.data(), z.size()));
  libdeflate_free_compressor(c);
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  put32(ihdr, static_cast<std::uint32_t>(s.w));
  put32(ihdr, static_cast<std::uint32_t>(s.h));
  std::uint8_t type = s.colour_type ? s.colour_type : (s.channels == 4 ? 6 : 2);
  ihdr.insert(ihdr.end(), {s.bit_depth, type, 0, 0, s.interlace});
  chunk(out, "IHDR", ihdr);
  chunk(out, "tEXt", Bytes{'a', 0, 'b'});  // ancillary: passed over
  if (s.colour_key) chunk(out, "tRNS", Bytes{0, 1, 0, 2, 0, 3});
  std::size_t part = z.size() / static_cast<std::size_t>(s.idat_parts) + 1;
  for (std::size_t at = 0; at < z.size(); at += part)
    chunk(out, "IDAT",
          Bytes(z.begin() + static_cast<std::ptrdiff_t>(at),
                z.begin() + static_cast<std::ptrdiff_t>(std::min(z.size(), at + part))));
  chunk(out, "IEND", {});
  return out;
}

TEST(PngDecode, GivesTheGeneralDecodersPixelsForEveryFilter) {
  const Spec specs[] = {{1, 1, 3}, {5, 7, 3}, {33, 10, 4}, {64, 11, 4, 3}, {17, 6, 3, 4}};
  for (const Spec& s : specs) {
    const std::string what =
        std::to_string(s.w) + "x" + std::to_string(s.h) + "x" + std::to_string(s.channels);
    Bytes png = encode(s, pixels(s));
    RgbaImage fast;
    ASSERT_TRUE(png_decode_plain(png.data(), png.size(), fast)) << what;
    int w = 0, h = 0, n = 0;
    stbi_uc* general = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(general, nullptr) << what;
    EXPECT_EQ(fast.w, w) << what;
    EXPECT_EQ(fast.h, h) << what;
    EXPECT_EQ(std::memcmp(fast.pixels.get(), general, static_cast<std::size_t>(w * h * 4)), 0) << what;
    stbi_image_free(general);
  }
}

TEST(PngDecode, LeavesOtherKindsToTheGeneralDecoder) {
  const Spec others[] = {
      {4, 4, 1, 1, 0},              // grey
      {4, 4, 1, 1, 3},              // palette
      {4, 4, 3, 1, 2, 16},          // 16 bits a channel
      {4, 4, 3, 1, 2, 8, 1},        // interlaced
      {4, 4, 3, 1, 2, 8, 0, true},  // a colour key
  };
  for (const Spec& s : others) {
    Bytes png = encode(s, pixels(s));
    RgbaImage out;
    EXPECT_FALSE(png_decode_plain(png.data(), png.size(), out));
    EXPECT_EQ(out.pixels, nullptr);
  }
  RgbaImage none;
  EXPECT_FALSE(png_decode_plain("/nonexistent/image.png", none));
}

// Cut short anywhere, or with any one byte changed, a file gives a whole image or none, and
// nothing is read outside it (the sanitizer build checks the reads).
TEST(PngDecode, DamagedFilesGiveNoImage) {
  Spec s{9, 5, 4};
  const Bytes png = encode(s, pixels(s));
  for (std::size_t n = 0; n < png.size(); ++n) {
    Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(n));
    RgbaImage out;
    EXPECT_FALSE(png_decode_plain(cut.data(), cut.size(), out)) << "cut at " << n;
  }
  for (std::size_t at = 8; at < png.size(); ++at) {
    Bytes bad = png;
    bad[at] ^= 0xA5;
    RgbaImage out;
    if (png_decode_plain(bad.data(), bad.size(), out)) {
      EXPECT_EQ(out.w, 9);
      EXPECT_EQ(out.h, 5);
    }
  }
}

}  // namespace
