/*
 * Exercises the platform's random functions by seeding them with a fixed number and sampling many
 * times. Each test calls random_seed first because the generator state is shared between calls, so
 * a run draws the same values every time. Range tests check every sample against its bounds, while
 * coverage tests collect samples in a set or map and compare the result with the full list of
 * possible outcomes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include "platform/random.hpp"

using namespace platform;

namespace {

TEST(Random, ASeedRepeatsItsSequence) {
  auto draw = [](std::uint64_t seed) {
    random_seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 8; ++i) out.push_back(random_real(1));
    out.push_back(static_cast<double>(random_int(1000)));
    return out;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST(Random, RealsStayInTheirRange) {
  random_seed(1);
  struct Case {
    double a, b;
  };
  // Reversed bounds such as 5..2 must behave like 2..5. The last pair spans 2e308, more than a
  // double can hold, so computing b - a directly would give infinity.
  for (auto c : {Case{0, 1}, Case{0, 1e-300}, Case{2, 5}, Case{5, 2}, Case{-3, -1}, Case{-1e308, 1e308}}) {
    double lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 2000; ++i) {
      double r = random_range(c.a, c.b);
      ASSERT_GE(r, lo) << c.a << ".." << c.b;
      ASSERT_LT(r, hi) << c.a << ".." << c.b;
    }
  }
  EXPECT_EQ(random_range(4, 4), 4);
  for (int i = 0; i < 2000; ++i) {
    double r = random_real(10);
    ASSERT_TRUE(r >= 0 && r < 10) << r;
    double n = random_real(-10);
    ASSERT_TRUE(n <= 0 && n > -10) << n;
  }
}

TEST(Random, WholeNumbersIncludeBothEnds) {
  random_seed(2);
  struct Case {
    long long a, b;
  };
  for (auto c : {Case{0, 3}, Case{3, 0}, Case{-2, 2}, Case{5, 5}, Case{0, 40}}) {
    std::set<long long> seen;
    for (int i = 0; i < 4000; ++i) {
      long long r = random_int_range(c.a, c.b);
      ASSERT_GE(r, std::min(c.a, c.b));
      ASSERT_LE(r, std::max(c.a, c.b));
      seen.insert(r);
    }
    // An inclusive range has one value more than its width: 0..40 must yield 41 distinct results,
    // and 5..5 exactly one.
    EXPECT_EQ(static_cast<long long>(seen.size()), std::llabs(c.b - c.a) + 1) << c.a << ".." << c.b;
  }
  std::set<long long> negative;
  for (int i = 0; i < 1000; ++i) negative.insert(random_int(-2));
  EXPECT_EQ(negative, (std::set<long long>{-2, -1, 0}));
  // The full range holds 2^64 values, a count that itself overflows 64 bits. The pair at the top
  // catches arithmetic that steps past LLONG_MAX.
  for (int i = 0; i < 100; ++i) {
    random_int_range(LLONG_MIN, LLONG_MAX);
    long long edge = random_int_range(LLONG_MAX - 1, LLONG_MAX);
    EXPECT_GE(edge, LLONG_MAX - 1);
  }
  EXPECT_EQ(random_index(0), 0u);
}

TEST(Random, ChooseTakesEveryValue) {
  random_seed(3);
  EXPECT_TRUE(random_choose({}).is_undefined());
  EXPECT_TRUE(random_choose(std::vector<Value>{}).is_undefined());
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) seen.insert(random_choose({Value("a"), Value(2), Value("c")}).to_string());
  EXPECT_EQ(seen, (std::set<std::string>{"a", "2", "c"}));
}

TEST(Random, ShuffleReachesEveryOrder) {
  // A shuffle that never leaves an element in place, or favours some orders, misses some.
  random_seed(4);
  std::map<std::string, int> orders;
  for (int i = 0; i < 6000; ++i) {
    std::vector<Value> v = {1, 2, 3};
    random_shuffle(v);
    orders[v[0].to_string() + v[1].to_string() + v[2].to_string()]++;
  }
  ASSERT_EQ(orders.size(), 6u);
  // Six orders share 6000 shuffles, about 1000 each, so 800 leaves room for chance but not for
  // bias.
  for (const auto& [order, n] : orders) EXPECT_GT(n, 800) << order;
  std::vector<Value> none, one = {"x"};
  random_shuffle(none);
  random_shuffle(one);
  EXPECT_EQ(one, std::vector<Value>{"x"});
}

}  // namespace
