// Backlog records: word wrap at the column width, what the layout measures and skips,
// font tags that shift the pen, alignment offsets, and the plain text of the legacy form.
#include "backlog_support.hpp"
#include "platform/gfx/surfaces.hpp"

namespace {

using namespace orvik;
using backlog_test::Backlog;
using platform::grid_get;
using platform::Value;
namespace gfx = platform::gfx;
namespace lt = col::backlog_text;

class BacklogRecords : public Backlog {
 protected:
  // One narration record with the text (its first line is empty), laid out at the width.
  platform::Handle lay_out(const std::string& text, double width, double fnt = -2, double halign = 0) {
    orvik_log_add(-1, text, "", font, 16777215, 16777215, 16777215, 16777215, -4, -4, halign, 1.5);
    sys_queue_submit("log");
    platform::Handle t = records(orvik_log_count() - 1);
    as_log([&] { sys_log_init(t, 0, width, fnt); });
    return t;
  }
  std::string wrapped(platform::Handle t) { return grid_get(t, lt::text_wrapped, 0).text(); }
  double line_width(platform::Handle t, int line) {
    return platform::list_get(static_cast<platform::Handle>(cell(t, lt::line_widths, 0)), line).number();
  }
  int lines(platform::Handle t) {
    return platform::list_size(static_cast<platform::Handle>(cell(t, lt::line_widths, 0)));
  }
  double w(const std::string& s) { return gfx::string_width_font(font, s); }
  double wh() { return gfx::string_height_font(font, "W"); }
};

TEST_F(BacklogRecords, WordsWrapAtTheColumnWidth) {
  double width = w("aaa bbb ") + 1;
  platform::Handle t = lay_out("aaa bbb ccc", width);
  EXPECT_EQ(wrapped(t), "\\naaa bbb \\nccc");
  ASSERT_EQ(lines(t), 3);
  EXPECT_EQ(line_width(t, 0), 0);  // the empty name line
  EXPECT_EQ(line_width(t, 1), w("aaa bbb "));
  EXPECT_EQ(line_width(t, 2), w("ccc"));
  EXPECT_DOUBLE_EQ(cell(t, col::height, 0), 2 * wh() * 1.5 + wh());
  EXPECT_GE(cell(t, col::surf, 0), 0);
  as_log([&] { EXPECT_EQ(sys_log_init(t, 0, width, -2), -1); });  // the image exists
}

TEST_F(BacklogRecords, WhatTheLayoutMeasures) {
  struct Case {
    const char* text;
    const char* measured;
  };
  for (Case c : {Case{"x^[y]", "x[y]"}, Case{"ab[cd", "abcd"}, Case{"a^b", "a^b"},
                 Case{"[pause=1]ab[speed=3][/speed][event=ev_other, ev_user0]", "ab"},
                 Case{"[link=x]go[/link]", "go"}}) {
    platform::Handle t = lay_out(c.text, 5000);
    EXPECT_EQ(lines(t), 2) << c.text;
    EXPECT_EQ(line_width(t, 1), w(c.measured)) << c.text;
  }
}

TEST_F(BacklogRecords, ALongWordKeepsALineOfItsOwn) {
  platform::Handle t = lay_out("a bbbbbbbbbbbb c", w("a b"));
  EXPECT_EQ(wrapped(t), "\\na \\nbbbbbbbbbbbb \\nc");
  platform::Handle solid = lay_out("nospacesatallhere", 10);
  EXPECT_EQ(wrapped(solid), "\\nnospacesatallhere");
  // The image holds the widest line and the inset.
  EXPECT_GT(cell(solid, col::width, 0), w("nospacesatallhere") + 50);
}

TEST_F(BacklogRecords, ATallerNameFontShiftsTheRestDown) {
  int big = gfx::font_find("fnt_caveat_large");
  ASSERT_GE(big, 0);
  // Written straight into a step without a speaker argument: the text is the whole record.
  orvik_log_add(0, "[font=fnt_caveat_large]Ada[/font]\\nhello");
  platform::Handle t = records(0);
  double tall = gfx::string_height_font(big, "W");
  as_log([&] { sys_log_init(t, 0, 1000, -2); });
  EXPECT_NEAR(cell(t, lt::char_y_start, 0), (tall - wh()) * 0.8, 1e-9);
  double shifted_height = cell(t, col::height, 0);
  // With one fixed font the tags are skipped: no shift.
  platform::gfx::surface_free(static_cast<int>(cell(t, col::surf, 0)));
  platform::grid_set(t, col::surf, 0, -1);
  as_log([&] { sys_log_init(t, 0, 1000, font); });
  EXPECT_EQ(cell(t, lt::char_y_start, 0), 0);
  EXPECT_DOUBLE_EQ(cell(t, col::height, 0), wh() * 1.5 + wh());
  EXPECT_GT(shifted_height, cell(t, col::height, 0));
}

TEST_F(BacklogRecords, AlignmentOffsetsLieInsideTheImage) {
  for (double align : {0.0, 1.0, 2.0}) {
    platform::Handle t = lay_out("short\\nsomewhat longer", 600, -2, align);
    double area = cell(t, col::width, 0) - 58;
    as_log([&] {
      double first = sys_log_get_xoffset(t, 0, 1);  // the line "short"
      double expect = align == 0 ? 0 : align == 1 ? (area - w("short")) * 0.5 : area - w("short");
      EXPECT_DOUBLE_EQ(first, expect) << align;
      EXPECT_LE(50 + first + w("short"), cell(t, col::width, 0));
    });
  }
}

TEST_F(BacklogRecords, TheLegacyFormMakesPlainText) {
  ov_renderlevel = 2;
  platform::Handle t = lay_out("[color=#FF0000]red[/color] ^[x]\\nnext[pause=1]", 5000);
  EXPECT_EQ(cell(t, col::surf, 0), -1);
  as_log([&] { sys_log_perform(t, 0, -2, -2); });
  EXPECT_EQ(wrapped(t), "\nred [x]\nnext");
  ov_renderlevel = 0;
}

}  // namespace
