// The measuring walk of typesetting, on fonts whose glyphs are all 10 px wide (fnt_a, W 20 px
// high) so that wrap positions and line widths can be written down exactly.
#include <gtest/gtest.h>

#include "engine/text/font_names.hpp"
#include "engine/text/markup.hpp"
#include "engine/text/typeset.hpp"
#include "text_fakes.hpp"

namespace {

using orvik::text::Layout;
using orvik::text::LayoutParams;
using orvik::text::utf8_decode;
using orvik::text::utf8_encode;
using text_test::fnt_a;
using text_test::fnt_b;

Layout layout_of(std::string_view source, double linebreak, bool text_row = true, double lineheight = 1) {
  LayoutParams p;
  p.text_row = text_row;
  p.linebreak = linebreak;
  p.lineheight = lineheight;
  p.style_font = fnt_a;
  return orvik::text::typeset_layout(utf8_decode(orvik::text_raw_from_source(source)), p);
}

class Layouts : public ::testing::Test {
 protected:
  text_test::FakeTextServices fake;
  orvik::text::TextServicesScope scope{fake};
};

TEST(TextRaw, PrefixNewlinesAndEmptySource) {
  struct Case {
    const char* source;
    const char* raw;
  };
  for (auto c :
       {Case{"Anna||Hello", "Hello"}, Case{"A||B||C", "B||C"}, Case{"one\ntwo", "one\\ntwo"},
        Case{"one\\ntwo", "one\\ntwo"}, Case{"", " "}, Case{"Anna||", " "}, Case{"plain", "plain"}}) {
    EXPECT_EQ(orvik::text_raw_from_source(c.source), c.raw) << c.source;
  }
  std::string speaker;
  EXPECT_TRUE(orvik::text_speaker_prefix("Anna||Hi||there", speaker));
  EXPECT_EQ(speaker, "Anna");
  EXPECT_FALSE(orvik::text_speaker_prefix("Hi there", speaker));
}

TEST_F(Layouts, WrapPositionsAndLineWidths) {
  struct Case {
    const char* source;
    double linebreak;
    const char* wrapped;
    std::vector<double> widths;
    double width, height;
  };
  const Case cases[] = {
      // The line that wraps keeps its trailing space: 80 px on a 75 px line.
      {"aaa bbb ccc", 75, "aaa bbb \\nccc", {80, 30}, 90, 40},
      {"aaa bbb ccc", 200, "aaa bbb ccc", {110}, 120, 20},
      // Tags have no width and stay in the wrapped text.
      {"[color=#FF0000]aaa[/color] bbb ccc", 75, "[color=#FF0000]aaa[/color] bbb \\nccc", {80, 30}, 90, 40},
      {"aaa [pause=-1]bbb ccc", 75, "aaa [pause=-1]bbb \\nccc", {80, 30}, 90, 40},
      // The speaker prefix is gone before measuring.
      {"Anna||aaa bbb ccc", 75, "aaa bbb \\nccc", {80, 30}, 90, 40},
      // "^[" measures the bracket and the word, not the caret.
      {"^[aa] bbb", 75, "^[aa] \\nbbb", {50, 30}, 60, 40},
      {"^[aa] bbb", 80, "^[aa] bbb", {80}, 80, 20},
      // Turkish letters are one position and one glyph each.
      {"çğı şöü İÇÖ", 75, "çğı şöü \\nİÇÖ", {80, 30}, 90, 40},
      // Line breaks from newlines and from a typed backslash-n.
      {"aaa\nbbb", 200, "aaa\\nbbb", {30, 30}, 40, 40},
      {"aaa\\n\\nbbb", 200, "aaa\\n\\nbbb", {30, 0, 30}, 40, 60},
      // The word before a line break is measured up to the break: "bbb" fits.
      {"aaa bbb\nccccccc", 75, "aaa bbb\\nccccccc", {70, 70}, 75, 40},
      // A word too long for the line passes the line width; the surface grows with it.
      {"aaaaaaaaaa bb", 50, "aaaaaaaaaa \\nbb", {110, 20}, 110, 40},
      // A tag cut by a blank makes no wrap decision at the spaces in front of it.
      {"aaaa [color=#F00, #0F0]bbbb", 60, "aaaa [color=#F00, #0F0]bbbb", {90}, 100, 20},
      // An empty text is a space: two space widths wide.
      {"", 200, " ", {10}, 20, 20},
  };
  for (const Case& c : cases) {
    Layout l = layout_of(c.source, c.linebreak);
    EXPECT_EQ(utf8_encode(l.wrapped), c.wrapped) << c.source;
    EXPECT_EQ(l.line_widths, c.widths) << c.source;
    EXPECT_DOUBLE_EQ(l.width, c.width) << c.source;
    EXPECT_DOUBLE_EQ(l.height, c.height) << c.source;
    EXPECT_DOUBLE_EQ(l.glyph_height, 20) << c.source;
  }
}

TEST_F(Layouts, LineHeightSpacesLines) {
  Layout l = layout_of("aaa\nbbb\nccc", 200, true, 1.5);
  EXPECT_DOUBLE_EQ(l.height, 2 * 30 + 20);
}

TEST_F(Layouts, LargerFontOnFirstLinePushesTextDown) {
  // fnt_b: W is 30 px against 20: the first line moves down by 0.8 x 10, and lines after a
  // larger font advance by its height.
  Layout l = layout_of("[font=fnt_b]aa[/font] b\nc", 500);
  EXPECT_DOUBLE_EQ(l.yoffset, 8);
  // [font]: pen y -8 -> offset 8, pen y 0; [/font]: +8; break: + 30 (advance grew to 30).
  EXPECT_DOUBLE_EQ(l.height, 8 + 30 + 20);
  EXPECT_EQ(l.line_widths, (std::vector<double>{15 + 15 + 10 + 10, 10}));

  // A label measures tags as nothing and never switches fonts.
  Layout label = layout_of("[font=fnt_b]aa[/font] b", 500, false);
  EXPECT_DOUBLE_EQ(label.yoffset, 0);
  EXPECT_EQ(label.line_widths, (std::vector<double>{40}));

  // An unknown font changes nothing.
  Layout unknown = layout_of("[font=no_such_font]aa", 500);
  EXPECT_DOUBLE_EQ(unknown.yoffset, 0);
  EXPECT_EQ(unknown.line_widths, (std::vector<double>{20}));
}

TEST_F(Layouts, FontsNamedByDeclaredVariablesOnly) {
  orvik::text_font_names_clear();
  orvik::text_font_global_declare("fontSelected", [] { return fnt_b; });
  EXPECT_EQ(orvik::text_font_resolve("fnt_a", nullptr), fnt_a);
  EXPECT_EQ(orvik::text_font_resolve("global.fontSelected", nullptr), fnt_b);
  EXPECT_EQ(orvik::text_font_resolve("global.undeclared", nullptr), -1);
  EXPECT_EQ(orvik::text_font_resolve("fontSelected", nullptr), -1);  // not a script-object variable
  orvik::text_font_global_declare("broken", [] { return 77; });      // no such font
  EXPECT_EQ(orvik::text_font_resolve("global.broken", nullptr), -1);
  orvik::text_font_names_clear();
  EXPECT_EQ(orvik::text_font_resolve("global.fontSelected", nullptr), -1);
}

TEST(LineBreakCount, CountsPairsInsideThePrefix) {
  auto t = utf8_decode("ab\\ncd\\nef");
  struct Case {
    std::size_t prefix;
    int lines;
  };
  for (auto c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{7, 1}, Case{8, 2}, Case{100, 2}})
    EXPECT_EQ(orvik::text::count_line_breaks(t, c.prefix), c.lines) << c.prefix;
}

}  // namespace
