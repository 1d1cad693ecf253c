/*
 * Pins down how Value keeps undefined, number and text apart through comparison, copying and
 * conversion.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/value.hpp"

using platform::Value;

// Undefined is a kind of its own, equal to itself but to neither 0 nor empty text.
TEST(Value, TextNeverEqualsNumber) {
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_NE(Value(), Value(0));
  EXPECT_NE(Value(), Value(""));
  EXPECT_EQ(Value(), Value());
  EXPECT_EQ(Value(2.5), Value(2.5));
  EXPECT_EQ(Value("a"), Value(std::string("a")));
}

TEST(Value, CopiesMovesAndInPlaceWritesCarryKindAndText) {
  // The length forces the text onto the heap, where a faulty copy or move would show.
  Value text("a long text that does not fit in a short string buffer");
  Value number(2.5);
  Value v = text;
  EXPECT_EQ(v, text);
  v = number;
  EXPECT_TRUE(v.is_number());
  // Writing a number over text leaves no old text behind.
  EXPECT_EQ(v.text(), "");
  v = text;
  EXPECT_EQ(v.text(), text.text());
  v.set_number(-1);
  EXPECT_EQ(v, Value(-1));
  EXPECT_EQ(v.to_string(), "-1");
  v.set_text("b");
  EXPECT_EQ(v, Value("b"));
  Value moved = std::move(v);
  EXPECT_EQ(moved, Value("b"));
  Value target("old text, longer than a short string buffer holds");
  target = std::move(moved);
  EXPECT_EQ(target, Value("b"));
  target = Value();
  EXPECT_TRUE(target.is_undefined());
  EXPECT_EQ(target.text(), "");
  // Self-assignment must leave the value as it was.
  target = target;
  EXPECT_TRUE(target.is_undefined());
}

TEST(Value, NumberToText) {
  struct Case {
    double n;
    const char* text;
  };
  // Whole numbers have no decimals and all others get two, so 1.5 gives "1.50"; negative zero
  // loses its sign.
  for (auto c : {Case{3, "3"}, Case{-12, "-12"}, Case{0, "0"}, Case{-0.0, "0"}, Case{1.5, "1.50"},
                 Case{-0.25, "-0.25"}, Case{1920, "1920"}, Case{0.333333, "0.33"}}) {
    EXPECT_EQ(platform::number_to_text(c.n), c.text) << c.n;
  }
}

TEST(Value, TextToNumber) {
  double v = 0;
  EXPECT_TRUE(platform::text_to_number(" 42 ", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(platform::text_to_number("-1.5", v));
  EXPECT_EQ(v, -1.5);
  // Spaces around a number are accepted, but spaces alone or trailing letters are not.
  for (const char* bad : {"", "abc", "1x", "--1", " "}) EXPECT_FALSE(platform::text_to_number(bad, v)) << bad;
}

TEST(Value, IntegerOfAnyNumberIsDefined) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Value v;
    long long want;
  } cases[] = {
      {Value(3.9), 3},           {Value(-3.9), -3},          {Value(std::nan("")), 0},
      {Value(1e300), LLONG_MAX}, {Value(-1e300), LLONG_MIN}, {Value(inf), LLONG_MAX},
      {Value(-inf), LLONG_MIN},  {Value("12"), 0},           {Value(), 0},
  };
  // Fractions are cut towards zero, so -3.9 gives -3. Numbers out of range stop at the limits and
  // NaN gives 0, since a plain cast of either is undefined in C++. Text gives 0 even when it reads
  // "12".
  for (const Case& c : cases) EXPECT_EQ(c.v.integer(), c.want) << c.v.to_string();
}
