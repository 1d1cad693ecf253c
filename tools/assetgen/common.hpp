#pragma once
// Shared pieces of the generator: the parsed list entries, look hints, a seeded
// random source and a 64-bit hash.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace assetgen {

uint64_t fnv1a(std::string_view data, uint64_t seed = 1469598103934665603ull);

// Free-form hints of the "look" column: "key=value;key=value".
struct Look {
  std::map<std::string, std::string> values;
  std::string get(const std::string& key, const std::string& fallback = "") const;
  double num(const std::string& key, double fallback) const;
  bool has(const std::string& key) const { return values.count(key) != 0; }
};
Look parse_look(const std::string& text);

// Deterministic per asset, so that every build draws the same placeholders.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  explicit Rng(std::string_view name) : Rng(fnv1a(name)) {}
  uint64_t next();
  double uniform();  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

struct SpriteSpec {
  int index = 0;
  std::string name, kind;
  int width = 0, height = 0, frames = 1;
  double xorig = 0, yorig = 0;
  Look look;
};

struct SoundSpec {
  int index = 0;
  std::string name, kind;
  double length = 0;
  double loop_start = -1, loop_end = -1;  // -1: none
  Look look;
};

}  // namespace assetgen
