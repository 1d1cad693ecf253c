// Typesetting and typing on the platform's own fonts and surfaces: the measure of wrapped
// lines (no GPU), and the colours of typed glyphs read back from the surface (offscreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/text/markup.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"
#include "text_fixture.hpp"

namespace {

namespace gfx = platform::gfx;
namespace tc = text_test::tc;

template <gfx::DeviceKind Kind>
class RealFonts : public text_test::ScriptWorld {
 protected:
  platform::HarnessOptions options() const override {
    platform::HarnessOptions o;
    o.device = Kind;
    o.asset_root = ORVIK_TEST_ASSETS;
    return o;
  }
  void SetUp() override {
    ScriptWorld::SetUp();
    if (IsSkipped()) return;
    font = gfx::font_find("fnt_default");
    ASSERT_GE(font, 0);
  }
  int surface() const { return static_cast<int>(cell(tc::surf)); }
};

using Measured = RealFonts<gfx::DeviceKind::None>;
using Drawn = RealFonts<gfx::DeviceKind::Offscreen>;

// The glyphs of a line of wrapped text, tags and carets left out.
std::string glyphs_of(const std::string& line) {
  auto t = orvik::text::utf8_decode(line);
  std::u32string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (orvik::text::is_tag_start(t, i)) {
      i = orvik::text::read_tag(t, i).end;
      continue;
    }
    if (orvik::text::is_escape_caret(t, i)) continue;
    out += t[i];
  }
  return orvik::text::utf8_encode(out);
}

TEST_F(Measured, WrappedLinesKeepToTheLineWidth) {
  const double linebreak = 420;
  typeset(
      "Çağrı [color=#BDB76B]ışığında[/color] gölgeler uzadı; İstanbul’da ‘şiir’ okuyan Ülkü ve Öykü, "
      "sabaha dek [pause=-1]konuştular.\nYeni satır ^[köşeli] ayraçla biter.",
      25, linebreak);
  std::string wrapped = platform::grid_get(text_table(), tc::text_wrapped, 0).text();
  auto widths = static_cast<platform::Handle>(cell(tc::line_widths));
  std::size_t start = 0;
  int line = 0;
  while (true) {
    std::size_t br = wrapped.find("\\n", start);
    std::string text =
        glyphs_of(wrapped.substr(start, br == std::string::npos ? std::string::npos : br - start));
    double measured = gfx::string_width_font(font, text);
    EXPECT_NEAR(platform::list_get(widths, line).number(), measured, 0.01) << "line " << line << ": " << text;
    // A wrapped line passes the width only by its trailing space.
    std::string visible = text;
    while (!visible.empty() && visible.back() == ' ') visible.pop_back();
    EXPECT_LE(gfx::string_width_font(font, visible), linebreak) << text;
    ++line;
    if (br == std::string::npos) break;
    start = br + 2;
  }
  EXPECT_GE(line, 4);
}

TEST_F(Drawn, GlyphsCarryTheirCornerColours) {
  typeset("[color=#FF0000,#0000FF]WWW[/color] [shadow=#00FF00]W", 0);
  pass();
  int s = surface();
  int w = gfx::surface_get_width(s), h = gfx::surface_get_height(s);
  std::vector<std::uint8_t> px = gfx::surface_read_pixels(s, 0, 0, w, h);
  ASSERT_EQ(px.size(), static_cast<std::size_t>(w * h * 4));
  gfx::surface_save_png(s, std::string(ORVIK_TEST_ASSETS) + "/../text_render_test.png");

  // The first glyphs: their top rows red, their bottom rows blue.
  const int glyph_w = static_cast<int>(gfx::string_width_font(font, "WWW"));
  int top = -1, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < glyph_w; ++x)
      if (px[(y * w + x) * 4 + 3] > 200) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0);
  auto at = [&](int x, int y, int c) { return px[(y * w + x) * 4 + c]; };
  auto row_colour = [&](int y, int c) {
    int best = 0;
    for (int x = 0; x < glyph_w; ++x)
      if (at(x, y, 3) > 200) best = std::max(best, static_cast<int>(at(x, y, c)));
    return best;
  };
  EXPECT_GT(row_colour(top, 0), row_colour(top, 2));
  EXPECT_GT(row_colour(bottom, 2), row_colour(bottom, 0));

  // The last glyph has a green shadow to its lower right.
  bool green = false;
  for (int y = 0; y < h; ++y)
    for (int x = glyph_w; x < w; ++x)
      if (at(x, y, 3) > 200 && at(x, y, 1) > 200 && at(x, y, 0) < 80) green = true;
  EXPECT_TRUE(green);
}

}  // namespace
