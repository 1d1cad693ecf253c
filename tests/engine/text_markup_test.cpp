// The markup grammar: tags, colour lists, event values and game keys.
#include <gtest/gtest.h>

#include "engine/text/markup.hpp"
#include "engine/text/markup_events.hpp"

namespace {

using namespace orvik::text;

TEST(Utf8, TurkishLettersAreOneCodePointEach) {
  Codepoints t = utf8_decode("Çağrı ışık İÖÜ‘ş’");
  // The string takes 31 bytes in UTF-8, two for a Turkish letter and three for a curly quote, so
  // 17 has to be a count of code points: 5 + 1 + 4 + 1 + 6.
  EXPECT_EQ(t.size(), 17u);
  EXPECT_EQ(t[1], U'a');
  EXPECT_EQ(t[2], U'ğ');
  EXPECT_EQ(utf8_encode(t), "Çağrı ışık İÖÜ‘ş’");
  // Broken bytes become replacement characters, one per byte, and never read past the end.
  EXPECT_EQ(utf8_decode("a\xC3"), (Codepoints{U'a', 0xFFFD}));
  // These two bytes begin a three-byte sequence that is cut off. Decoding resumes one byte after a
  // failure, so the result is two replacement characters and not one for the whole sequence.
  EXPECT_EQ(utf8_decode("\xE2\x80"), (Codepoints{0xFFFD, 0xFFFD}));
  EXPECT_EQ(utf8_decode("\xFFz"), (Codepoints{0xFFFD, U'z'}));
}

TEST(Tags, NameValueAndEnd) {
  struct Case {
    const char* text;
    std::size_t at;
    const char* name;
    const char* value;
    std::size_t end;
    bool closed;
  };
  // The end is the index of the closing bracket in the whole text, not a tag length: in
  // "ab[a=b=c]" the tag opens at 2 and closes at 8. The first equals sign splits name from value,
  // but one right after the bracket stays in the name as well.
  const Case cases[] = {
      {"[color=#FF0000]x", 0, "color", "#FF0000", 14, true},
      {"[/color]", 0, "/color", "", 7, true},
      {"[event=ev_other, ev_user0]", 0, "event", "ev_other, ev_user0", 25, true},
      {"ab[a=b=c]", 2, "a", "b=c", 8, true},
      {"[=x]", 0, "=x", "x", 3, true},
      {"[]", 0, "", "", 1, true},
      {"x[no close", 1, "", "", 1, false},
      {"[ş=ç]", 0, "ş", "ç", 4, true},
  };
  for (const Case& c : cases) {
    Codepoints t = utf8_decode(c.text);
    // An unclosed bracket still counts as a tag start. Its end is then its own index, so a walk
    // that resumes after the end moves on by one character and the rest is read as text.
    ASSERT_TRUE(is_tag_start(t, c.at)) << c.text;
    Tag tag = read_tag(t, c.at);
    EXPECT_EQ(tag.name, c.name) << c.text;
    EXPECT_EQ(tag.value, c.value) << c.text;
    EXPECT_EQ(tag.end, c.end) << c.text;
    EXPECT_EQ(tag.closed, c.closed) << c.text;
  }
  Codepoints escaped = utf8_decode("^[x]");
  EXPECT_TRUE(is_escape_caret(escaped, 0));
  EXPECT_FALSE(is_tag_start(escaped, 1));
  // The last backslash sits at index 4 with nothing after it, so the check has to mind the length
  // before it looks for the "n".
  Codepoints br = utf8_decode("a\\nb\\");
  EXPECT_TRUE(is_line_break(br, 1));
  EXPECT_FALSE(is_line_break(br, 4));
}

TEST(ColourLists, FillCornersByCount) {
  // Colours are stored with blue in the high byte, so the text "#FF0000" has to come out as
  // 0x0000FF.
  constexpr int red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;
  struct Case {
    const char* value;
    int c[4];
  };
  // One colour fills the four corners, two fill corners 1-2 and 3-4, and three repeat the last. A
  // fifth is dropped. Three-digit colours double their digits, and blanks are ignored even inside
  // a colour.
  const Case cases[] = {
      {"#FF0000", {red, red, red, red}},
      {"FF0000", {red, red, red, red}},
      {"#F00", {red, red, red, red}},
      {"#ff0000,#00ff00", {red, red, green, green}},
      {"#F00, #0F0", {red, red, green, green}},
      {"#F00,#0F0,#00F", {red, green, blue, blue}},
      {"#F00,#0F0,#00F,#FFF", {red, green, blue, white}},
      {" # F 0 0 , # 0 0 F ", {red, red, blue, blue}},
      {"#F00,#0F0,#00F,#FFF,#000", {red, green, blue, white}},
      // Digits that are not hexadecimal read as F.
      {"#GG0000", {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}},
  };
  for (const Case& c : cases) {
    CornerColours got = parse_colour_list(c.value);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got.c[k], c.c[k]) << c.value << " corner " << k + 1;
  }
}

TEST(EventValues, TypesSubtypesAndGameKeys) {
  struct Case {
    const char* value;
    int type, number;
    bool valid;
    const char* key;
  };
  // ev_userN is number 10 + N, so ev_user15 is 25. Game keys arrive as 7 and 25 too, and the key
  // index is what tells them apart.
  const Case cases[] = {
      {"ev_other, ev_user0", 7, 10, true, nullptr},
      {"ev_user0", 7, 10, true, nullptr},
      {"ev_other,ev_user15", 7, 25, true, nullptr},
      {"ev_alarm, 3", 2, 3, true, nullptr},
      {"ev_create,0", 0, 0, true, nullptr},
      {"ev_destroy,0", 1, 0, true, nullptr},
      {"ev_step, ev_step_end", 3, 2, true, nullptr},
      {"ev_draw, ev_gui", 8, 64, true, nullptr},
      {"ev_draw, ev_draw_post", 8, 77, true, nullptr},
      {"ev_other, ev_room_start", 7, 4, true, nullptr},
      {"nonsense, ev_user1", 7, 11, true, nullptr},
      {"ev_other, ev_sfx_thud", 7, 25, true, "ev_sfx_thud"},
      {"ev_other, sfx_27", 7, 25, true, "sfx_27"},
      {"ev_other, vid_opening", 7, 25, true, "vid_opening"},
      {"ev_other, not_a_key", 7, 0, false, nullptr},
      {"", 7, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    orvik::MarkupEvent ev = orvik::parse_event_value(c.value);
    EXPECT_EQ(ev.valid, c.valid) << c.value;
    // Type and number are not compared for invalid values, so the 7 and 0 in those rows promise
    // nothing.
    if (!c.valid) continue;
    EXPECT_EQ(ev.type, c.type) << c.value;
    EXPECT_EQ(ev.number, c.number) << c.value;
    if (c.key) {
      ASSERT_GE(ev.key, 0) << c.value;
      EXPECT_EQ(orvik::game_key(ev.key)->key, c.key);
    } else {
      EXPECT_EQ(ev.key, -1) << c.value;
    }
  }
}

TEST(GameKeys, SoundsAndClips) {
  struct Case {
    const char* key;
    const char* sound;
    int clip;
  };
  for (auto c :
       {Case{"ev_sfx_thud", "sfx_thud", 0}, Case{"ev_sfx_tabakcanak", "sfx_19_zangirdayan_tabakcanak", 0},
        Case{"sfx_27", "sfx_27_neo", 0}, Case{"sfx_28", "sfx_28_bin_drop_closed_its_lid", 0},
        Case{"sfx_16_drip_drip", "sfx_16_drip_drip", 0}, Case{"sfx_35", "sfx_35", 0},
        Case{"vid_opening", "", 1}, Case{"vid_yatak", "", 2}, Case{"vid_trenkisa", "", 3},
        Case{"vid_yemek", "", 4}, Case{"vid_yuzler", "", 5}}) {
    const orvik::GameKey* k = orvik::game_key(orvik::game_key_find(c.key));
    // The next lines dereference the entry, so a key that is not found has to end the test here.
    ASSERT_NE(k, nullptr) << c.key;
    EXPECT_EQ(k->sound, c.sound) << c.key;
    EXPECT_EQ(k->clip, c.clip) << c.key;
  }
  EXPECT_EQ(orvik::game_key_find("ev_user0"), -1);
}

}  // namespace
