/*
 * Turns UTF-8 into code points and back, and takes inline tags apart on the decoded form. Tag
 * names and values are encoded to UTF-8 again, so that handlers can compare them as plain strings
 * and pass the values to the colour and number readers. Nothing is kept between calls.
 */
#include "engine/text/markup.hpp"

#include <vector>

#include "engine/core/utilities.hpp"
#include "platform/value.hpp"

namespace orvik::text {

Codepoints utf8_decode(std::string_view s) {
  Codepoints out;
  utf8_decode_into(s, out);
  return out;
}

void utf8_decode_into(std::string_view s, Codepoints& out) {
  out.clear();
  // The byte count is always enough, as each code point comes from at least one byte.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The last byte of the sequence sits at i + extra and must be inside the text. A two-byte lead
    // at index 4 of 5 bytes needs index 5, so it fails.
    bool ok = i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80)
        ok = false;
      else
        c = (c << 6) | (n & 0x3F);
    }
    // Only the lead byte is used up, and the next byte is tried as a start of its own: C3 41 gives
    // U+FFFD and then "A".
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
}

namespace {

// U+00E7 takes the two-byte branch: 0xE7 >> 6 is 3, giving C3, and the low six bits are 0x27,
// giving A7.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string utf8_encode(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

Tag read_tag(const Codepoints& t, std::size_t i) {
  Tag tag;
  std::size_t close = t.find(U']', i + 1);
  if (close == Codepoints::npos) {
    tag.end = i;
    return tag;
  }
  tag.end = close;
  tag.closed = true;
  std::u32string_view content(t.data() + i + 1, close - i - 1);
  std::size_t eq = content.find(U'=');
  // The split is at the first "=", so "[a=b=c]" has the name "a" and the value "b=c". With nothing
  // before the "=", as in "[=5]", the name is the whole "=5" and the value is "5".
  if (eq == std::u32string_view::npos || eq == 0) {
    tag.name = utf8_encode(content);
    if (eq == 0) tag.value = utf8_encode(content.substr(1));
  } else {
    tag.name = utf8_encode(content.substr(0, eq));
    tag.value = utf8_encode(content.substr(eq + 1));
  }
  return tag;
}

std::string remove_blanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

CornerColours parse_colour_list(std::string_view value) {
  std::string list = remove_blanks(value);
  // Each colour is its text up to and including its comma; every colour after the first
  // starts one character past the comma (its "#").
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) {
      parts.push_back(list.substr(start));
      break;
    }
    parts.push_back(list.substr(start, comma - start + 1));
    // For "#FF0000,#00FF00" the comma is at 7, so the next part starts at 9 and reads "00FF00".
    start = comma + 2;
    // A comma at the very end puts start past the end, where substr would throw; an empty last
    // part is added instead.
    if (start > list.size()) {
      parts.emplace_back();
      break;
    }
  }
  // Only the entries that have a part are filled. The switch below reads no others, since the list
  // has at least one part and the default case means four or more.
  int col[4];
  for (std::size_t k = 0; k < 4 && k < parts.size(); ++k)
    col[k] = static_cast<int>(make_color_hex_to_rgb(parts[k]));
  CornerColours out;
  switch (parts.size()) {
    case 1:
      out = {{col[0], col[0], col[0], col[0]}};
      break;
    case 2:
      out = {{col[0], col[0], col[1], col[1]}};
      break;
    case 3:
      out = {{col[0], col[1], col[2], col[2]}};
      break;
    default:
      out = {{col[0], col[1], col[2], col[3]}};
      break;
  }
  return out;
}

std::optional<double> read_number(std::string_view value) {
  double v = 0;
  if (!platform::text_to_number(value, v)) return std::nullopt;
  return v;
}

}  // namespace orvik::text
