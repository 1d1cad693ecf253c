// Colour conversions and the parity and array helpers of utilities.hpp.
#include <cmath>
#include <cstdint>

#include "engine/core/utilities.hpp"

namespace orvik {
namespace {

// A missing or invalid digit counts as F, so malformed text gives a brighter colour instead of an
// error.
int hex_digit(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return 15;
  const char c = s[pos];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 15;
}

void put_byte(std::string& out, int byte) {
  static const char digits[] = "0123456789ABCDEF";
  out += digits[(byte >> 4) & 15];
  out += digits[byte & 15];
}

std::uint32_t low24(double colour) {
  // Infinity and NaN have no integer value and become 0, which is black.
  if (!std::isfinite(colour)) return 0;
  // Saturating: a finite number past 2^63 has no plain conversion.
  return static_cast<std::uint32_t>(platform::Value(colour).integer()) & 0xFFFFFFu;
}

}  // namespace

double make_color_hex_to_rgb(const platform::Value& text) {
  if (!text.is_text()) return 16777215;
  const std::string& s = text.text();
  const std::size_t hash = s.find('#');
  const std::size_t start = hash == std::string::npos ? 0 : hash + 1;
  int r, g, b;
  // The length includes any '#'. "#F80" takes the short form, where times 17 doubles a digit: 8
  // becomes 136, or 0x88.
  if (s.size() < 6) {
    r = hex_digit(s, start) * 17;
    g = hex_digit(s, start + 1) * 17;
    b = hex_digit(s, start + 2) * 17;
  } else {
    r = hex_digit(s, start) * 16 + hex_digit(s, start + 1);
    g = hex_digit(s, start + 2) * 16 + hex_digit(s, start + 3);
    b = hex_digit(s, start + 4) * 16 + hex_digit(s, start + 5);
  }
  // Red sits in the lowest byte: "#FF8000" gives 255 + 256 * 128 = 33023.
  return r + 256.0 * g + 65536.0 * b;
}

std::string make_color_rgb_to_hex(const platform::Value& colour) {
  if (colour.is_text()) return "#FFFFFF";
  const std::uint32_t c = low24(colour.number());
  std::string out = "#";
  put_byte(out, c & 255);
  put_byte(out, (c >> 8) & 255);
  put_byte(out, (c >> 16) & 255);
  return out;
}

// Swaps the red and blue bytes and keeps green, so 0x0080FF becomes 0xFF8000. A second call
// restores the low 24 bits.
double colour_dhunfix(double colour) {
  const std::uint32_t c = low24(colour);
  return static_cast<double>(((c & 255) << 16) | (c & 0xFF00) | ((c >> 16) & 255));
}

std::string dec_to_hex(double number) {
  // Written as a negated test so that NaN is caught along with zero and negatives.
  if (!(number > 0) || !std::isfinite(number)) return "00";
  // Past 2^64 the conversion is undefined; such a number keeps its lowest 64 bits set.
  auto n = number >= 18446744073709549568.0 ? ~0ull : static_cast<unsigned long long>(number);
  if (n == 0) return "00";
  std::string out;
  while (n != 0) {
    std::string pair;
    put_byte(pair, static_cast<int>(n & 255));
    // Bytes come lowest first, so each pair goes in front: 300 yields "2C", then "012C".
    out = pair + out;
    n >>= 8;
  }
  return out;
}

platform::Value is_even(const platform::Value& v) {
  if (!v.is_number()) return {};
  // A fraction leaves a remainder, so 2.5 is not even here and counts as odd in is_odd.
  // Non-numbers give an empty value.
  return std::fmod(v.number(), 2.0) == 0 ? 1 : 0;
}

platform::Value is_odd(const platform::Value& v) {
  if (!v.is_number()) return {};
  return std::fmod(v.number(), 2.0) == 0 ? 0 : 1;
}

std::vector<std::vector<platform::Value>> array_create_2d(int width, int height,
                                                          const platform::Value& fill) {
  // A size below 1 still yields one cell holding 0, so [0][0] exists. Otherwise the first index
  // runs over width.
  if (width < 1 || height < 1) return {{platform::Value(0)}};
  return std::vector<std::vector<platform::Value>>(width, std::vector<platform::Value>(height, fill));
}

}  // namespace orvik
