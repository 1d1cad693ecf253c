/*
 * Checks conversion helpers with tables of inputs and exact results: colours to and from hex text,
 * decimal to hex, parity, and two-dimensional arrays. A colour number holds red in its low byte,
 * then green, then blue, so its hex digits read in the opposite byte order to the "#RRGGBB" text.
 * The tests use no fixture and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/utilities.hpp"

namespace orvik {
namespace {

using platform::Value;

TEST(Colour, HexTextToColour) {
  struct Case {
    Value text;
    double expected;
  };
  // Three-digit text doubles each digit: "#1A0" becomes 11, AA, 00, which is 17 + 256 * 170. Empty
  // text and values that are not text give white. In "#1234" the fourth digit is ignored.
  const Case cases[] = {
      {"FFFFFF", 16777215},
      {"#FFFFFF", 16777215},
      {"#fff", 16777215},
      {"fff", 16777215},
      {"#FF0000", 255},
      {"#0000FF", 16711680},
      {"#00ff00", 65280},
      {"#1A0", 17 + 256 * 170},
      {"#12", 17 + 256 * 34 + 65536 * 255},  // the missing third digit reads as F
      {"", 16777215},
      {"#GG0000", 255},                                   // each G counts as F
      {"x#102030", 16 + 256 * 32 + 65536 * 48},           // reading starts after the "#" wherever it is
      {"#1234", 1 * 17 + 256 * 2 * 17 + 65536 * 3 * 17},  // under 6 characters, "#" counted: short
      {"#12345", 0x12 + 256 * 0x34 + 65536 * 0x5F},       // 6 with the "#": pairs, the last digit missing
      {Value(255), 16777215},
      {Value(), 16777215},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make_color_hex_to_rgb(c.text), c.expected) << c.text.to_string();
  }
}

TEST(Colour, ColourToHexText) {
  struct Case {
    Value colour;
    const char* expected;
  };
  // 0x123456 has 56 in its low byte, the red one, so the text starts with 56. Bits above the 24th
  // are dropped, and a text argument gives white even if it is a valid colour text.
  const Case cases[] = {
      {255, "#FF0000"},       {16711680, "#0000FF"}, {0, "#000000"},
      {16777215, "#FFFFFF"},  {0x123456, "#563412"}, {Value(0x7F000000 + 255), "#FF0000"},
      {"#00FF00", "#FFFFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make_color_rgb_to_hex(c.colour), c.expected) << c.colour.to_string();
  }
  // The way there and back restores the colour but not the case of the letters: the result is
  // upper case.
  EXPECT_EQ(make_color_rgb_to_hex(make_color_hex_to_rgb("#aaaaaa")), "#AAAAAA");
}

// Swapping the lowest and third bytes leaves green in place, so applying it twice gives the start
// value again.
TEST(Colour, RedBlueExchange) {
  EXPECT_EQ(colour_dhunfix(255), 16711680);
  EXPECT_EQ(colour_dhunfix(16711680), 255);
  EXPECT_EQ(colour_dhunfix(0x123456), 0x563412);
  EXPECT_EQ(colour_dhunfix(0x5000000 + 0x0000FF), 0xFF0000);  // bits above the 24th dropped
  EXPECT_EQ(colour_dhunfix(colour_dhunfix(0xABCDEF)), 0xABCDEF);
}

TEST(Colour, NumbersPastTheLongRangeSaturate) {
  // Past 2^63 the colour is the largest integer's low 24 bits: white, either way round.
  for (double c : {1e19, 1e300}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(make_color_rgb_to_hex(c), "#FFFFFF");
    EXPECT_EQ(colour_dhunfix(c), 0xFFFFFF);
  }
  // The most negative 64-bit integer has its low 24 bits clear, which gives black. NaN gives black
  // as well.
  EXPECT_EQ(make_color_rgb_to_hex(-1e300), "#000000");
  EXPECT_EQ(make_color_rgb_to_hex(std::numeric_limits<double>::quiet_NaN()), "#000000");
}

TEST(Colour, DecimalToHex) {
  struct Case {
    double n;
    const char* expected;
  };
  // Digits come in pairs, with a leading zero where needed: 256 is "0100" and 4095 is "0FFF". Zero
  // and negative numbers give "00".
  const Case cases[] = {{0, "00"},     {-5, "00"},     {15, "0F"},           {255, "FF"},
                        {256, "0100"}, {4095, "0FFF"}, {16777215, "FFFFFF"}, {65536, "010000"}};
  for (const Case& c : cases) EXPECT_EQ(dec_to_hex(c.n), c.expected) << c.n;
}

TEST(Parity, NumbersAndOtherValues) {
  struct Case {
    Value v;
    Value even, odd;
  };
  // A fraction such as 2.5 counts as odd, and the sign does not matter. Text, even "2", and
  // undefined give undefined from both functions, not 0.
  const Case cases[] = {
      {0, 1, 0},
      {7, 0, 1},
      {-3, 0, 1},
      {-4, 1, 0},
      {2.5, 0, 1},
      {6, 1, 0},
      {"2", Value(), Value()},
      {Value(), Value(), Value()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_even(c.v), c.even) << c.v.to_string();
    EXPECT_EQ(is_odd(c.v), c.odd) << c.v.to_string();
  }
}

TEST(Array2d, SizesAndFill) {
  // The first index runs over the width and the second over the height, so 2 by 3 is two columns
  // of three cells.
  auto a = array_create_2d(2, 3, 5);
  ASSERT_EQ(a.size(), 2u);
  for (const auto& column : a) {
    ASSERT_EQ(column.size(), 3u);
    for (const Value& v : column) EXPECT_EQ(v, Value(5));
  }
  EXPECT_EQ(array_create_2d(4, 1)[3][0], Value(0));
  // A width or height below 1 gives a single cell holding 0; the fill value 5 is not used.
  for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, -1}}) {
    auto one = array_create_2d(w, h, 5);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].size(), 1u);
    EXPECT_EQ(one[0][0], Value(0));
  }
}

}  // namespace
}  // namespace orvik
