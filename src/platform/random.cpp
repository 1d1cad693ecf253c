/*
 * Turns one shared 64-bit generator into reals, integers, choices and shuffles. The generator is
 * created and seeded from the system at its first use, and the two seeding calls replace its
 * state. Raw words become reals in unit() and bounded integers in below(), so results depend on
 * the seed and on the order of calls. Draws change the shared state without a lock, so they belong
 * on one thread.
 */
#include "platform/random.hpp"

#include <cmath>
#include <random>

namespace platform {
namespace {

// Our own 64-bit generator and conversions, so that a seed gives the same sequence with
// every standard library.
struct SplitMix64 {
  std::uint64_t state = 0;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

struct Xoshiro256 {
  std::uint64_t s[4] = {};
  void seed(std::uint64_t seed) {
    // Spreads the seed over all four words, since a state of only zeros would yield zeros forever.
    SplitMix64 mix{seed};
    for (auto& word : s) word = mix.next();
  }
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t next() {
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
};

std::uint64_t system_seed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

Xoshiro256& generator() {
  static Xoshiro256 g = [] {
    Xoshiro256 fresh;
    fresh.seed(system_seed());
    return fresh;
  }();
  return g;
}

// Uniform in [0, 1) with 53 random bits.
double unit() {
  return static_cast<double>(generator().next() >> 11) * 0x1.0p-53;
}

// Uniform in [0, bound) without modulo bias; bound > 0.
std::uint64_t below(std::uint64_t bound) {
  // For bound 10 the limit is 6: the words 0 to 5 are drawn again, and a multiple of 10 remains.
  const std::uint64_t limit = -bound % bound;  // 2^64 mod bound
  for (;;) {
    std::uint64_t x = generator().next();
    if (x >= limit) return x % bound;
  }
}

}  // namespace

void random_seed(std::uint64_t seed) {
  generator().seed(seed);
}

void random_randomize() {
  generator().seed(system_seed());
}

double random_real(double max) {
  double r = unit() * max;
  // With the smallest denormal as max, a unit of 0.75 rounds up to max itself.
  return r != max || max == 0 ? r : std::nextafter(max, 0.0);
}

double random_range(double a, double b) {
  if (a > b) std::swap(a, b);
  double r = a + unit() * (b - a);
  // Rounding can land on b for wide ranges; keep b excluded.
  return r < b || a == b ? r : std::nextafter(b, a);
}

long long random_int(long long max) {
  return max >= 0 ? random_int_range(0, max) : random_int_range(max, 0);
}

long long random_int_range(long long a, long long b) {
  if (a > b) std::swap(a, b);
  // Unsigned, so the widest ranges do not overflow: -3 to 5 gives span 8, and below(9) adds 0 to
  // 8.
  const std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  // Here span + 1 would wrap to 0, which below() cannot divide by.
  if (span == UINT64_MAX) return static_cast<long long>(generator().next());
  return static_cast<long long>(static_cast<std::uint64_t>(a) + below(span + 1));
}

std::size_t random_index(std::size_t count) {
  return count == 0 ? 0 : static_cast<std::size_t>(below(static_cast<std::uint64_t>(count)));
}

Value random_choose(std::initializer_list<Value> values) {
  if (values.size() == 0) return Value();
  return *(values.begin() + random_index(values.size()));
}

Value random_choose(const std::vector<Value>& values) {
  if (values.empty()) return Value();
  return values[random_index(values.size())];
}

void random_shuffle(std::vector<Value>& values) {
  for (std::size_t i = values.size(); i > 1; --i) {
    std::size_t j = random_index(i);
    if (j != i - 1) std::swap(values[i - 1], values[j]);
  }
}

}  // namespace platform
