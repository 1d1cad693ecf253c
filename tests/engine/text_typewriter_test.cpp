// The typewriter: its clock, pauses, skip mode, redraws, glyph styles and links.
#include <gtest/gtest.h>

#include "text_fixture.hpp"

namespace {

using text_test::TextWorld;
namespace tc = text_test::tc;
namespace cc = text_test::cc;

constexpr int white = 0xFFFFFF, red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;

TEST_F(TextWorld, TypesAt25PerSecondOnTheRightPasses) {
  typeset("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
  // 0.04 s per position at 1/60 s per pass: positions land in passes 3, 5, 8 and 10.
  const double after_pass[] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4};
  for (int k = 0; k < 10; ++k) {
    pass();
    EXPECT_EQ(index(), after_pass[k]) << "pass " << k + 1;
  }
  pass(50);
  EXPECT_NEAR(index(), 25, 1);  // one second
}

TEST_F(TextWorld, SpeedDoesNotDependOnTheFrameRate) {
  for (double fps : {30.0, 60.0, 144.0}) {
    typeset("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
    set_frame(1 / fps);
    pass(static_cast<int>(fps * 2));
    EXPECT_NEAR(index(), 50, 1) << fps << " fps";
  }
}

TEST_F(TextWorld, AtSixHundredTenPositionsPassPerFrame) {
  typeset("abcdefghijklmnopqrstuvwxyz", 600);
  pass();
  EXPECT_EQ(index(), 10);
  EXPECT_EQ(fake.typed(), "abcdefghij");
  // A ten-character tag uses up the whole budget of its frame.
  typeset("[/outline]abcdef", 600);
  pass();
  EXPECT_EQ(index(), 10);
  EXPECT_EQ(fake.typed(), "");
  pass();
  EXPECT_EQ(fake.typed(), "abcdef");
}

TEST_F(TextWorld, NoSpeedOrSkipTypesEverythingInOnePass) {
  struct Case {
    double speed;
    bool skip;
  };
  for (auto c : {Case{0, false}, Case{-5, false}, Case{25, true}}) {
    typeset("ab[pause=-1]c[pause=2]d efg", c.speed);
    set_skip(c.skip);
    pass();
    EXPECT_EQ(index(), count()) << c.speed;
    EXPECT_EQ(fake.typed(), "abcd efg") << c.speed;
    // The wait was met in this pass and holds nothing; the next pass clears it again.
    EXPECT_TRUE(text_pause()) << c.speed;
    pass();
    EXPECT_FALSE(text_pause()) << c.speed;
    set_skip(false);
  }
}

TEST_F(TextWorld, EnginePauseStopsEverything) {
  typeset("abcdef", 600);
  set_paused(true);
  pass(5);
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(cell(tc::char_time), 0);
  EXPECT_TRUE(fake.glyphs.empty());
  set_paused(false);
  pass();
  EXPECT_EQ(index(), 6);
}

TEST_F(TextWorld, SpeedTags) {
  // [speed=24] at 25 cps makes 600: the tag is one typing step, the next pass types ten.
  typeset("[speed=24]abcdefghijklmnopqrstuvwxyz");
  pass(3);
  EXPECT_EQ(index(), 10);
  pass();
  EXPECT_EQ(index(), 20);

  // [speed=0] makes the rest appear whole in the next pass.
  typeset("ab[speed=0]cdefghijklmnop", 600);
  pass();
  EXPECT_EQ(cell(tc::markup_speed), 0);
  EXPECT_LT(index(), count());
  pass();
  EXPECT_EQ(index(), count());

  // [speed=-1] ends a speed factor like [/speed]; a value that is no number is ignored.
  for (const char* close : {"[speed=-1]", "[/speed]", "[speed=fast]"}) {
    typeset(std::string("[speed=2]ab") + close + "cd", 0);
    pass();
    EXPECT_EQ(cell(tc::markup_speed), std::string(close) == "[speed=fast]" ? 2 : -1) << close;
  }
}

TEST_F(TextWorld, TimedPauseHoldsTypingAndTheTalkingFace) {
  add_character("A");
  set_speaker("A");
  typeset("ab[pause=1.5]cdefghijklmnopqrstuvwxyzabcdefghijklmnop", 600);
  pass();
  EXPECT_EQ(index(), 13);  // a, b and the 11 characters of the tag
  EXPECT_EQ(cell(tc::pause_length), 1.5);
  pass(89);  // 89/60 s: still held
  EXPECT_EQ(index(), 13);
  EXPECT_EQ(character(0, cc::active_text), 0);
  pass(3);
  EXPECT_GT(index(), 13);
  EXPECT_EQ(cell(tc::pause_length), 0);
  EXPECT_EQ(character(0, cc::active_text), 1);
  pass(10);
  EXPECT_EQ(index(), count());
  EXPECT_EQ(character(0, cc::active_text), 0);  // typing complete
}

TEST_F(TextWorld, WaitHoldsUntilAContinue) {
  typeset("ab[pause=-1]cdefghijklmnopqrstuvwxyz", 600);
  pass();
  EXPECT_EQ(index(), 12);
  EXPECT_TRUE(text_pause());
  pass(100);
  EXPECT_EQ(index(), 12);
  set_text_pause(false);  // the player's continue
  pass();
  EXPECT_GT(index(), 12);
  EXPECT_EQ(cell(tc::pause_length), 0);
}

TEST_F(TextWorld, WaitBecomesTimedInAutoMode) {
  set_auto(true);
  typeset("ab[pause=-1]cdefghijklmnopqrstuvwxyz", 600);
  pass();
  EXPECT_TRUE(text_pause());
  pass();  // the wait turns into a 1 s pause, counted from the next pass
  EXPECT_FALSE(text_pause());
  EXPECT_EQ(cell(tc::pause_length), 1);
  pass(59);
  EXPECT_EQ(index(), 12);
  pass(3);
  EXPECT_GT(index(), 12);

  // With the indefinite auto type the wait holds.
  set_auto(true, true);
  typeset("ab[pause=-1]cdefghijklmnopqrstuvwxyz", 600);
  pass(100);
  EXPECT_EQ(index(), 12);
  EXPECT_TRUE(text_pause());
}

TEST_F(TextWorld, TwoWaitsInARowWaitTwice) {
  typeset("a[pause=-1][pause=-1]bcdef");
  pass(40);
  EXPECT_EQ(index(), 11);
  set_text_pause(false);
  pass(40);
  EXPECT_EQ(index(), 21);
  EXPECT_TRUE(text_pause());
  set_text_pause(false);
  pass(40);
  EXPECT_EQ(index(), count());
}

TEST_F(TextWorld, PauseAtTheEndHoldsNothing) {
  typeset("abc[pause=2]", 600);
  pass();
  EXPECT_EQ(index(), count());
  typeset("abc[pause=-1]", 600);
  pass();
  EXPECT_EQ(index(), count());
  pass(3);
  EXPECT_TRUE(text_pause());  // until a continue clears it
}

TEST_F(TextWorld, ColourTagsFillTheCorners) {
  typeset(
      "[color=#F00]a[/color][color=#F00,#00F]b[color=#F00,#0F0,#00F]c[color=#F00,#0F0,#00F,#FFF]d[/color]e"
      "[color=#ff0000, #00ff00]f",
      0);
  pass();
  ASSERT_EQ(fake.typed(), "abcdef");
  struct Want {
    int c[4];
  };
  const Want want[] = {{{red, red, red, red}},         {{red, red, blue, blue}},
                       {{red, green, blue, blue}},     {{red, green, blue, white}},
                       {{white, white, white, white}}, {{red, red, green, green}}};
  for (int g = 0; g < 6; ++g)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(fake.glyphs[g].c[k], want[g].c[k]) << "glyph " << g << " corner " << k;
}

TEST_F(TextWorld, ShadowAndOutlineAreDrawnBeforeEachGlyph) {
  // fnt_a is 16 px: the shadow lies 2 px down and right; [font] does not change that.
  typeset("[shadow=#000000]a[/shadow][outline=#00FF00]b[/outline][font=fnt_b][shadow=#000000]c", 0);
  pass();
  ASSERT_EQ(fake.glyphs.size(), 2u + 5u + 2u);
  struct Want {
    const char* text;
    double x, y;
    int colour;
  };
  // The larger font on the first line pushes the whole text down by 0.8 x 10; at the tag the
  // pen moves back up by as much.
  const double y0 = 8;
  const Want want[] = {{"a", 2, y0 + 2, 0},      {"a", 0, y0, white},     {"b", 9, y0 - 1, green},
                       {"b", 11, y0 - 1, green}, {"b", 9, y0 + 1, green}, {"b", 11, y0 + 1, green},
                       {"b", 10, y0, white},     {"c", 22, 2, 0},         {"c", 20, 0, white}};
  for (std::size_t k = 0; k < std::size(want); ++k) {
    EXPECT_EQ(fake.glyphs[k].text, want[k].text) << k;
    EXPECT_DOUBLE_EQ(fake.glyphs[k].x, want[k].x) << k;
    EXPECT_DOUBLE_EQ(fake.glyphs[k].y, want[k].y) << k;
    EXPECT_EQ(fake.glyphs[k].c[0], want[k].colour) << k;
  }
  EXPECT_EQ(fake.glyphs[8].font, text_test::fnt_b);
}

TEST_F(TextWorld, FontTagsDoNotNest) {
  typeset("a[font=fnt_b]b[font=fnt_c]c[/font]d", 0);
  pass();
  ASSERT_EQ(fake.glyphs.size(), 4u);
  EXPECT_EQ(fake.glyphs[1].font, text_test::fnt_b);
  EXPECT_EQ(fake.glyphs[2].font, text_test::fnt_c);
  EXPECT_EQ(fake.glyphs[3].font, text_test::fnt_a);
  EXPECT_DOUBLE_EQ(fake.glyphs[3].x, 10 + 15 + 8);
  // Back on the first line's pen y: (20-30 + 30-16 + 16-20) x 0.8 = 0 from where "a" stood.
  EXPECT_DOUBLE_EQ(fake.glyphs[3].y, fake.glyphs[0].y);
  EXPECT_DOUBLE_EQ(fake.glyphs[0].y, 8);
}

TEST_F(TextWorld, LiteralBracketsAndUnclosedTags) {
  typeset("^[x] [zap]a[b", 0);
  pass();
  EXPECT_EQ(fake.typed(), "[x] ab");
  EXPECT_EQ(index(), count());
}

TEST_F(TextWorld, LinkAcrossALineBreakMakesTwoRectangles) {
  typeset("x [link=ev_other,ev_user2]ab\ncd[/link] y", 0);
  pass();
  auto links = static_cast<platform::Handle>(cell(tc::link_grid));
  ASSERT_TRUE(platform::grid_exists(links));
  ASSERT_EQ(platform::grid_height(links), 2);
  auto at = [&](int col, int row) { return platform::grid_get(links, col, row).number(); };
  namespace lc = orvik::text::lc;
  struct Want {
    double x, y, w, h;
  };
  const Want want[] = {{20, 0, 20, 20}, {0, 20, 20, 20}};
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(at(lc::link_x, r), want[r].x) << r;
    EXPECT_EQ(at(lc::link_y, r), want[r].y) << r;
    EXPECT_EQ(at(lc::link_width, r), want[r].w) << r;
    EXPECT_EQ(at(lc::link_height, r), want[r].h) << r;
    EXPECT_EQ(at(lc::link_closed, r), 1) << r;
    EXPECT_EQ(at(lc::link_event_type, r), 7) << r;
    EXPECT_EQ(at(lc::link_event_number, r), 12) << r;
  }
  // Typed links perform nothing.
  EXPECT_EQ(orvik::markup_events_pending(), 0);
}

TEST_F(TextWorld, RedrawRetypesWithTheNewLookOnly) {
  add_vox("", {5});
  set_speaker("");
  typeset("ab[pause=1][event=ev_other, ev_user0]cdefghijklmnop", 600);
  pass(80);  // through the pause to the end
  ASSERT_EQ(index(), count());
  orvik::sys_text_events_perform();
  fake.performed.clear();
  fake.plays.clear();
  double typed = index();
  double speedizer = vox_speedizer();

  for (int k = 0; k < 4; ++k) set_cell(tc::col1 + k, red);
  set_cell(tc::char_redraw, typed);
  int clears = fake.clears;
  pass();
  EXPECT_EQ(fake.clears, clears + 1);
  EXPECT_GE(index(), typed);
  ASSERT_GE(fake.glyphs.size(), 2u);
  EXPECT_EQ(fake.glyphs[0].text, "a");
  EXPECT_EQ(fake.glyphs[0].c[0], red);
  EXPECT_EQ(cell(tc::pause_length), 0);
  EXPECT_EQ(cell(tc::char_redraw), 0);
  orvik::sys_text_events_perform();
  EXPECT_TRUE(fake.performed.empty());
  EXPECT_EQ(vox_speedizer(), speedizer);
}

TEST_F(TextWorld, EventsRunOnceAfterThePass) {
  typeset("ab[event=ev_other, ev_user0]cd[event=ev_user1]e[event=ev_other, ev_sfx_thud]f", 25);
  int passes = 0;
  while (index() < count() && passes < 1000) {
    pass();
    ++passes;
    // Nothing runs inside the pass.
    EXPECT_TRUE(fake.performed.empty());
  }
  EXPECT_EQ(orvik::markup_events_pending(), 3);
  orvik::sys_text_events_perform();
  ASSERT_EQ(fake.performed.size(), 3u);
  EXPECT_FALSE(fake.drawing_when_performed);
  EXPECT_EQ(fake.performed[0].self, &self());
  EXPECT_EQ(fake.performed[0].number, 10);
  EXPECT_EQ(fake.performed[1].number, 11);
  EXPECT_EQ(fake.performed[2].number, 25);
  ASSERT_EQ(fake.plays.size(), 1u);
  EXPECT_EQ(fake.plays[0].sound, 200);  // sfx_thud, at priority 0
  EXPECT_EQ(fake.plays[0].priority, 0);

  // A restyle re-types without performing again.
  set_cell(tc::char_redraw, index());
  pass();
  orvik::sys_text_events_perform();
  EXPECT_EQ(fake.performed.size(), 3u);

  // A fast-forwarded text performs none of its events.
  typeset("ab[event=ev_other, ev_user0]cd");
  set_cell(tc::char_index, count());
  set_cell(tc::char_redraw, count());
  set_skip(true);
  pass();
  EXPECT_EQ(orvik::markup_events_pending(), 0);
}

TEST_F(TextWorld, ClipKeysStartClips) {
  typeset("a[event=ev_other, vid_yatak]b", 0);
  pass();
  orvik::sys_text_events_perform();
  EXPECT_EQ(fake.clips, std::vector<int>{2});
}

TEST_F(TextWorld, LabelsShowNoMarkupAndTypeWhole) {
  typeset_label("[color=#F00]Anna [pause=-1]Bell");
  orvik::sys_text_perform(label_table(), 0);
  EXPECT_EQ(fake.typed(), "Anna Bell");
  for (const auto& g : fake.glyphs) EXPECT_EQ(g.c[0], white);
  EXPECT_FALSE(text_pause());
  EXPECT_EQ(platform::grid_get(label_table(), tc::char_index, 0).number(),
            platform::grid_get(label_table(), tc::char_count, 0).number());
}

TEST_F(TextWorld, LinesStartAtTheirAlignment) {
  struct Case {
    double halign;
    double first, second;
  };
  // "aaa bbb " is 80 px, "ccc" 30 px, the surface 90 px.
  for (auto c : {Case{0, 0, 0}, Case{1, 5, 30}, Case{2, 10, 60}, Case{3, 0, 0}}) {
    typeset("aaa bbb ccc", 0, 75, c.halign);
    pass();
    ASSERT_EQ(fake.glyphs.size(), 11u);
    EXPECT_DOUBLE_EQ(fake.glyphs[0].x, c.first) << c.halign;
    EXPECT_DOUBLE_EQ(fake.glyphs[8].x, c.second) << c.halign;
    EXPECT_DOUBLE_EQ(fake.glyphs[8].y, 20) << c.halign;
  }
}

TEST_F(TextWorld, TypesettingWritesAFreshRow) {
  set_cell(tc::char_index, 7);
  set_cell(tc::markup_speed, 3);
  typeset("[font=fnt_b]Çağ||", 25, 500);  // the prefix goes; what is left is only a space
  EXPECT_EQ(platform::grid_get(text_table(), tc::text_raw, 0).text(), " ");
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(cell(tc::markup_speed), -1);
  EXPECT_EQ(cell(tc::markup_font), -1);
  EXPECT_EQ(cell(tc::markup_shadow), -4);
  EXPECT_EQ(cell(tc::char_speed), 25);
  EXPECT_EQ(cell(tc::glyph_height), 20);
  int surf = static_cast<int>(cell(tc::surf));
  EXPECT_EQ(fake.surface_width(surf), 20);
  EXPECT_EQ(fake.surface_height(surf), 20);

  // A text of tags only still gets a surface of at least 1 x 1.
  typeset("[pause=1][color=#F00]", 25, 0);
  surf = static_cast<int>(cell(tc::surf));
  EXPECT_TRUE(fake.surface_exists(surf));
  EXPECT_GE(fake.surface_width(surf), 1);
  EXPECT_GE(fake.surface_height(surf), 1);

  // Turkish letters count one position each.
  typeset("şğüöçıİ\nx");
  EXPECT_EQ(count(), 10);
  EXPECT_EQ(platform::grid_get(text_table(), tc::text_wrapped, 0).text(), "şğüöçıİ\\nx");
}

}  // namespace

TEST_F(TextWorld, TheAutoTypeHasOneRuleOnlyZeroIsTimed) {
  // A save or a direct write can leave any value; every reader must agree on it.
  struct Case {
    double type;
    bool timed;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{0.5, false}, Case{2, false}, Case{-3, false}}) {
    SCOPED_TRACE(c.type);
    orvik::ov_text_auto = 1;
    orvik::ov_text_auto_pause_indefinite = c.type;
    EXPECT_EQ(orvik::sys_auto_timed(), c.timed);
    typeset("ab[pause=-1]cdefghijklmnopqrstuvwxyz", 600);
    pass(2);
    EXPECT_EQ(text_pause(), !c.timed);  // a timed wait has turned into a pause
  }
}
