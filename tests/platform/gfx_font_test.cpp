// Fonts: UTF-8 decoding, measuring (the same with and without GL), wrapping and drawing.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "gfx_support.hpp"
#include "platform/gfx/fonts.hpp"

namespace {

using namespace platform::gfx;
using gfx_test::Render;

// Checks text handling from bytes to pixels: UTF-8 is decoded to code points, strings are measured
// with a font, and drawn text is read back and compared with those measurements. The measuring
// tests open a device without GL, while the Render tests draw into a surface and look at its
// alpha. The font is shared draw state: draw_set_font chooses what string_width and the draw calls
// use, so it comes before them. Drawing sits between surface_set_target and surface_reset_target,
// and pixels are read after the reset. The fonts come from fixed system paths, so both must be
// installed.
const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* garamond = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf";
// Mixes one-, two- and three-byte sequences (the curly quotes take three), so byte counts and
// letter counts differ wherever this is used.
const char* turkish = "Çağrı, ışık, gölge; İstanbul’da ‘şiir’ ve ÜÖ";

// Malformed input costs one U+FFFD per rejected byte, and decoding resumes at the very next byte.
// So "a", E2, 80 gives 'a' and two replacements, and the 'a' after a stray C3 still comes through
// as itself.
TEST(GfxUtf8, DecodesAndRejectsMalformedBytes) {
  const struct {
    const char* name;
    std::string text;
    std::vector<char32_t> expected;
  } cases[] = {
      {"ascii", "Ab", {'A', 'b'}},
      {"two bytes", "\xC3\xA7\xC4\x9F", {0xE7, 0x11F}},  // ç ğ
      {"three bytes", "\xE2\x80\x99", {0x2019}},         // ’
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"lone continuation",
       "\x80"
       "a",
       {0xFFFD, 'a'}},
      {"truncated", "a\xE2\x80", {'a', 0xFFFD, 0xFFFD}},
      {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"bad continuation",
       "\xC3"
       "a",
       {0xFFFD, 'a'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char32_t> got;
    // utf8_next moves pos itself; the loop ends only because a malformed byte advances it too.
    std::size_t pos = 0;
    while (pos < c.text.size()) got.push_back(utf8_next(c.text, pos));
    EXPECT_EQ(got, c.expected);
  }
}

// A flat list in a fixed order, so that two runs can be compared with one ==. A value's position
// is its only label.
struct Measures {
  std::vector<double> values;
};

// Needs an open device, and leaves the default font selected. Each of the 3 fonts gives 2 font
// values, 6 texts x 4 measures and 10 glyph widths: 36 values, 108 in all. Font ids stay out of
// the list, since they may differ between devices.
Measures measure_all() {
  Measures m;
  // -1 stands for the default font, so it is measured along with the two loaded ones.
  int fonts[] = {font_add(sans, 28, "sans"), font_add(garamond, 40, "garamond"), -1};
  const char* texts[] = {turkish, "W", "a\nlonger line\n", "", "  spaced  ", "\xF0\x9F\x98\x80 x"};
  for (int f : fonts) {
    // The string_ functions below take no font argument and measure with the current one.
    draw_set_font(f);
    m.values.push_back(font_line_height(f));
    m.values.push_back(font_get_size(f));
    for (const char* t : texts) {
      m.values.push_back(string_width(t));
      m.values.push_back(string_height(t));
      m.values.push_back(string_width_ext(t, -1, 120));
      m.values.push_back(string_height_ext(t, 30, 120));
    }
    // These are char32_t literals, so the widths are asked for by code point without going through
    // the UTF-8 decoder.
    for (char32_t cp : {U'ç', U'ğ', U'ı', U'İ', U'ö', U'ş', U'ü', U'â', U'‘', U'’'})
      m.values.push_back(font_glyph_width(f, cp));
  }
  return m;
}

TEST(GfxFontMeasure, SameNumbersWithAndWithoutGl) {
  ASSERT_TRUE(gfx_test::open_device(DeviceKind::None));
  Measures none = measure_all();
  device_close();
  // A machine without GL skips the comparison instead of failing it.
  if (!gfx_test::open_device(DeviceKind::Offscreen)) GTEST_SKIP() << "no GL context on the offscreen device";
  // Draw first, so that rasterising cannot change what is measured afterwards.
  int s = surface_create(64, 64);
  surface_set_target(s);
  draw_set_font(font_add(sans, 28, "warm"));
  draw_text(0, 0, turkish);
  surface_reset_target();
  Measures gl = measure_all();
  device_close();
  // Exact equality of doubles is intended: layout must not depend on the device even by a rounding
  // error.
  EXPECT_EQ(none.values, gl.values);
  // Guards against two empty or shortened lists comparing equal; the full count is 108.
  EXPECT_GT(none.values.size(), 100u);
}

// Opens the device without GL and selects DejaVu Sans at 28 px for each test. A fatal failure in
// SetUp skips the test body, but TearDown still closes the device.
class GfxFont : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx_test::open_device(DeviceKind::None));
    font = font_add(sans, 28, "sans");
    ASSERT_GE(font, 0);
    draw_set_font(font);
  }
  void TearDown() override { device_close(); }
  int font = -1;
};

TEST_F(GfxFont, WidthIsTheSumOfAdvancesOfTheWidestLine) {
  double a = font_glyph_width(font, 'a'), b = font_glyph_width(font, 'b');
  EXPECT_GT(a, 0);
  EXPECT_EQ(string_width("ab"), a + b);
  // The middle line, "abab", is the widest and alone sets the width.
  EXPECT_EQ(string_width("ab\nabab\na"), 2 * (a + b));
  EXPECT_EQ(string_width(""), 0);
  EXPECT_EQ(a, std::floor(a));  // whole pixels
}

TEST_F(GfxFont, HeightCountsLines) {
  double line = font_line_height(font);
  EXPECT_GT(line, 28 * 0.9);
  EXPECT_EQ(string_height("W"), line);
  // Empty text still occupies one line.
  EXPECT_EQ(string_height(""), line);
  EXPECT_EQ(string_height("a\nb"), 2 * line);
  // A trailing newline opens a further, empty line that counts towards the height.
  EXPECT_EQ(string_height("a\n"), 2 * line);
  EXPECT_EQ(font_get_size(font), 28);
}

// A wrap width of -1 means no wrapping, and a separation of -1 means the font's own line height. A
// line that fits the width exactly stays whole: two words and a space fit in 2 * word + space. The
// space at a break adds nothing to the widest line.
TEST_F(GfxFont, WrappingBreaksAtSpacesWithinTheWidth) {
  double word = string_width("word");
  double space = font_glyph_width(font, ' ');
  const struct {
    const char* text;
    double width;
    int lines;
    double widest;
  } cases[] = {
      {"word word word", -1, 1, 3 * word + 2 * space},
      {"word word word", 2 * word + space, 2, 2 * word + space},
      {"word word word", word, 3, word},
      {"word\nword word", 10 * word, 2, 2 * word + space},
      {"unbreakableword x", word, 2, string_width("unbreakableword")},  // the long word keeps its line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
    EXPECT_EQ(string_height_ext(c.text, -1, c.width), c.lines * font_line_height(font));
    // An explicit separation replaces the line height for every line, the last included: three
    // lines give 150.
    EXPECT_EQ(string_height_ext(c.text, 50, c.width), c.lines * 50);
    EXPECT_EQ(string_width_ext(c.text, -1, c.width), c.widest);
  }
}

TEST_F(GfxFont, FontsAreFoundByNameAndCoverTurkish) {
  EXPECT_EQ(font_find("sans"), font);
  EXPECT_EQ(font_get_name(font), "sans");
  EXPECT_EQ(font_find("nothing"), -1);
  EXPECT_FALSE(font_exists(12345));
  int g = font_add(garamond, 40, "garamond");
  for (int f : {font, g}) {
    std::string text = turkish;
    std::size_t pos = 0;
    while (pos < text.size()) {
      char32_t cp = utf8_next(text, pos);
      EXPECT_TRUE(font_has_glyph(f, cp)) << "font " << f << " lacks U+" << std::hex << unsigned(cp);
    }
  }
  // The next load is meant to fail, so its message is kept out of the test output.
  platform::log_set_quiet(true);
  EXPECT_EQ(font_add("/nonexistent/font.ttf", 20), -1);
  platform::log_set_quiet(false);
  // The unknown id is not kept: the getter reports -1, and measuring goes on working.
  draw_set_font(999);  // unknown: the default font
  EXPECT_EQ(draw_get_font(), -1);
  EXPECT_GT(string_width("x"), 0);
}

// The index column becomes the font's id, and files are looked up in a "fonts" directory next to
// the list. One missing file does not fail the whole load.
TEST_F(GfxFont, FontListReadsFilesBesideIt) {
  auto dir = gfx_test::temp_dir("fonts");
  std::filesystem::create_directories(dir / "fonts");
  std::filesystem::copy_file(sans, dir / "fonts" / "DejaVuSans.ttf");
  {
    // The inner scope closes the stream, so the list is flushed to disk before it is loaded.
    std::ofstream out(dir / "fonts.tsv");
    out << "index\tname\tfile\tsize\tnotes\n4\tfnt_default\tDejaVuSans.ttf\t28\t\n7\tfnt_missing\tNope."
           "ttf\t30\t\n";
  }
  platform::log_set_quiet(true);
  ASSERT_TRUE(fonts_load_list((dir / "fonts.tsv").string()));
  platform::log_set_quiet(false);
  EXPECT_TRUE(font_exists(4));
  EXPECT_EQ(font_find("fnt_default"), 4);
  EXPECT_EQ(font_get_size(4), 28);
  EXPECT_FALSE(font_exists(7));  // its file is missing: logged, left out
  // A font added in code does not continue from the list's indices: it gets 1000, not 5 or 8.
  EXPECT_EQ(font_add(sans, 12), 1000);
}

// A listed font's file is opened at its first use; one that turns out unreadable then is
// reported once and measures as the default font, as an unknown font does.
TEST_F(GfxFont, ListedFontThatWillNotOpenFallsBackToTheDefault) {
  auto dir = gfx_test::temp_dir("fonts_broken");
  std::filesystem::create_directories(dir / "fonts");
  std::filesystem::copy_file(sans, dir / "fonts" / "DejaVuSans.ttf");
  {
    std::ofstream(dir / "fonts" / "Broken.ttf") << "not a font";
    std::ofstream out(dir / "fonts.tsv");
    out << "index\tname\tfile\tsize\tnotes\n4\tfnt_default\tDejaVuSans.ttf\t28\t\n5\tfnt_broken\tBroken.ttf\t30\t\n";
  }
  ASSERT_TRUE(fonts_load_list((dir / "fonts.tsv").string()));
  // Loading the list has not noticed the bad contents: no error yet, and the font counts as
  // existing.
  EXPECT_EQ(platform::log_error_count(), 0);
  EXPECT_TRUE(font_exists(5));
  platform::log_set_quiet(true);
  // Measured twice, so that the count of one below shows that the failure is remembered and not
  // logged again.
  double broken = string_width_font(5, "Hello"), again = string_width_font(5, "Hello");
  platform::log_set_quiet(false);
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_NE(platform::log_last_error().find("fnt_broken"), std::string::npos);
  EXPECT_EQ(broken, string_width_font(-1, "Hello"));
  EXPECT_EQ(again, broken);
  EXPECT_GT(string_width_font(4, "Hello"), broken);  // 28 px against the default's 16
}

TEST_F(Render, TextLandsWhereItIsMeasured) {
  int f = font_add(sans, 28, "sans");
  draw_set_font(f);
  double w = string_width("Hg"), h = string_height("Hg");
  const struct {
    HAlign ha;
    // Centring offsets are floored to keep glyphs on whole pixels: a width of 37 moves the text
    // left by 18.
    VAlign va;
    double left, top;  // where the block must lie, relative to (x, y) = (100, 50)
  } cases[] = {{HAlign::Left, VAlign::Top, 0, 0},
               {HAlign::Center, VAlign::Middle, -std::floor(w / 2), -std::floor(h / 2)},
               {HAlign::Right, VAlign::Bottom, -w, -h}};
  for (const auto& c : cases) {
    int s = canvas(200, 100);
    surface_set_target(s);
    draw_set_halign(c.ha);
    draw_set_valign(c.va);
    draw_text(100, 50, "Hg");
    surface_reset_target();
    auto px = surface_read_pixels(s, 0, 0, 200, 100);
    // Starting values outside the 200 x 100 canvas; if nothing is lit, max_x stays -1 and the
    // assertion below stops the test.
    int min_x = 999, max_x = -1, min_y = 999, max_y = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (px[static_cast<std::size_t>((y * 200 + x) * 4 + 3)] > 64) {
          min_x = std::min(min_x, x);
          max_x = std::max(max_x, x);
          min_y = std::min(min_y, y);
          max_y = std::max(max_y, y);
        }
    ASSERT_GE(max_x, 0) << "nothing drawn";
    double x0 = 100 + c.left, y0 = 50 + c.top;
    EXPECT_GE(min_x, x0);
    EXPECT_LE(max_x, x0 + w);
    EXPECT_GE(min_y, y0);
    EXPECT_LE(max_y, y0 + h);
    EXPECT_GT(max_x - min_x, w * 0.6);  // the glyphs fill most of the measured box
    surface_free(s);
  }
  // The last case leaves right and bottom alignment set.
  draw_reset_state();
}

TEST_F(Render, TextCornerColoursSpanTheBlock) {
  draw_set_font(font_add(sans, 40, "big"));
  int s = canvas(200, 60);
  surface_set_target(s);
  // Red, blue, blue, red run clockwise from the top left, making the left side red and the right
  // side blue at any height.
  draw_text_colour(0, 0, "IIIIIIII", c_red, c_blue, c_blue, c_red, 1);
  surface_reset_target();
  auto px = surface_read_pixels(s, 0, 0, 200, 60);
  double w = string_width("IIIIIIII");
  // The leftmost and rightmost lit pixels of a middle row.
  int row = 25, first = -1, last = -1;
  // Only nearly solid pixels count, so that the colours compared below do not come from faint
  // antialiased edges.
  for (int x = 0; x < 200; ++x)
    if (px[static_cast<std::size_t>((row * 200 + x) * 4 + 3)] > 200) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  ASSERT_LT(last, w + 1);
  Pixel l = surface_read_pixel(s, first, row), r = surface_read_pixel(s, last, row);
  EXPECT_GT(l.r, l.b);
  EXPECT_GT(r.b, r.r);
}

TEST_F(Render, TurkishTextDrawsEveryLetter) {
  draw_set_font(font_add(garamond, 40, "story"));
  int s = canvas(900, 60);
  surface_set_target(s);
  draw_text(0, 0, turkish);
  surface_reset_target();
  // Every letter's column range has ink: no glyph is missing or blank.
  std::string text = turkish;
  auto px = surface_read_pixels(s, 0, 0, 900, 60);
  std::size_t pos = 0;
  // Retraces the layout: pen is the left edge of the current letter, moved on by the same advances
  // that measuring adds up.
  double pen = 0;
  while (pos < text.size()) {
    char32_t cp = utf8_next(text, pos);
    double adv = font_glyph_width(draw_get_font(), cp);
    // A space has an advance but no ink, so it only moves the pen.
    if (cp != ' ') {
      bool ink = false;
      for (int x = static_cast<int>(pen); x < static_cast<int>(pen + adv) && !ink; ++x)
        for (int y = 0; y < 60 && !ink; ++y) ink = px[static_cast<std::size_t>((y * 900 + x) * 4 + 3)] > 128;
      EXPECT_TRUE(ink) << "no ink for U+" << std::hex << unsigned(cp);
    }
    pen += adv;
  }
}

}  // namespace

namespace {

// Rows (or columns) of a surface that hold ink.
std::vector<bool> ink_rows(int s, int w, int h, bool columns) {
  auto px = surface_read_pixels(s, 0, 0, w, h);
  // One flag per column or per row; a single pixel over half opaque sets it.
  std::vector<bool> ink(static_cast<std::size_t>(columns ? w : h), false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[static_cast<std::size_t>((y * w + x) * 4 + 3)] > 128)
        ink[static_cast<std::size_t>(columns ? x : y)] = true;
  return ink;
}

TEST_F(Render, WrappedTextStepsBySeparationAndTurnsWithTheRotation) {
  draw_set_font(font_add(sans, 20, "wrap"));
  // The wrap width of word + 4 used below holds one word but not two, which forces the break.
  double word = string_width("HHHH");
  int s = canvas(200, 200);
  surface_set_target(s);
  draw_text_ext(0, 0, "HHHH HHHH", 60, word + 4);  // two lines, tops 60 px apart
  surface_reset_target();
  auto rows = ink_rows(s, 200, 200, false);
  auto any = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      if (rows[static_cast<std::size_t>(y)]) return true;
    return false;
  };
  EXPECT_TRUE(any(0, 30));
  // The empty band shows that the separation of 60 is used, not the line height of a 20 px font.
  EXPECT_FALSE(any(30, 60));
  EXPECT_TRUE(any(60, 90));
  EXPECT_FALSE(any(90, 200));

  // Turned 90 degrees counter-clockwise about (100, 190): the line runs upward.
  int t = canvas(200, 200);
  surface_set_target(t);
  draw_text_transformed(100, 190, "HHHH", 1, 1, 90);
  surface_reset_target();
  auto cols = ink_rows(t, 200, 200, true);
  auto trows = ink_rows(t, 200, 200, false);
  // After the turn, the text's downward direction points right, so its line height spans columns
  // from x = 100 on.
  for (int x = 0; x < 200; ++x) {
    if (cols[static_cast<std::size_t>(x)]) {
      EXPECT_TRUE(x >= 100 && x <= 100 + font_line_height(draw_get_font())) << x;
    }
  }
  int top = 0;
  while (top < 200 && !trows[static_cast<std::size_t>(top)]) ++top;
  // The word's length now runs up from y = 190; 3 px allow for the blank margin beside the last
  // letter.
  EXPECT_NEAR(top, 190 - word, 3);
}

}  // namespace
