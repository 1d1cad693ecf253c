#pragma once
// The grammar of inline text markup, shared by typesetting, the typewriter and the backlog.
// Story text is UTF-8; every position the text engine stores counts code points, so a
// Turkish letter is one position like any other. Here positions are 0-based indexes into
// the decoded text; the row columns count from 1 (position p is text[p - 1]).
//
//   "[" name "=" value "]"   a tag (the "[" not directly after "^"; the content runs to the
//                            first "]"); without "=" the whole content is the name
//   "^["                     a literal "[": the caret is not shown
//   "\" "n"                  a line break (newlines of the source are turned into this pair)
#include <optional>
#include <string>
#include <string_view>

namespace orvik::text {

using Codepoints = std::u32string;

// Malformed bytes decode as U+FFFD, one per byte.
Codepoints utf8_decode(std::string_view text);
// The same into `out`, whose storage is kept.
void utf8_decode_into(std::string_view text, Codepoints& out);
std::string utf8_encode(char32_t c);
std::string utf8_encode(std::u32string_view text);

inline bool is_tag_start(const Codepoints& t, std::size_t i) {
  return i < t.size() && t[i] == U'[' && (i == 0 || t[i - 1] != U'^');
}
inline bool is_line_break(const Codepoints& t, std::size_t i) {
  return i + 1 < t.size() && t[i] == U'\\' && t[i + 1] == U'n';
}
// The caret of "^[": it has no width and is not drawn.
inline bool is_escape_caret(const Codepoints& t, std::size_t i) {
  return i + 1 < t.size() && t[i] == U'^' && t[i + 1] == U'[';
}

struct Tag {
  std::string name;
  std::string value;
  // Index of the closing "]"; the index of the "[" itself when the text has no "]" after it.
  std::size_t end = 0;
  bool closed = false;
};
// Reads the tag whose "[" is at index i (is_tag_start(t, i) must hold). A "[" without a
// "]" after it is a tag with an empty name, which no tag handler knows.
Tag read_tag(const Codepoints& t, std::size_t i);

// The four corner colours of a [color] tag (top-left, top-right, bottom-right, bottom-left).
struct CornerColours {
  int c[4] = {0, 0, 0, 0};
};
// Blanks are removed first; one colour fills all corners, two fill the top and the bottom
// edge, three give top-left, top-right and the bottom edge, four give each corner. Past four
// colours the rest are ignored.
CornerColours parse_colour_list(std::string_view value);

// Reads a tag value as a number ([speed], [pause]); nothing when it is not one.
std::optional<double> read_number(std::string_view value);

std::string remove_blanks(std::string_view s);

}  // namespace orvik::text
