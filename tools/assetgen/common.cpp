/*
 * Turns text into repeatable values for the generator. A byte-wise hash makes a seed from a name,
 * a small generator walks on from its seed, and hint text becomes a map whose values stay text
 * until num() converts them.
 */
#include "common.hpp"

#include <cstdlib>

namespace assetgen {

uint64_t fnv1a(std::string_view data, uint64_t seed) {
  uint64_t h = seed;
  for (unsigned char c : data) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Look::get(const std::string& key, const std::string& fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

double Look::num(const std::string& key, double fallback) const {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  // When strtod finds no number it leaves end at the start: "abc" gives the fallback, "12px" gives
  // 12.
  return end == it->second.c_str() ? fallback : v;
}

Look parse_look(const std::string& text) {
  Look look;
  size_t start = 0;
  while (start <= text.size()) {
    size_t semi = text.find(';', start);
    std::string part = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    size_t eq = part.find('=');
    if (eq != std::string::npos) look.values[part.substr(0, eq)] = part.substr(eq + 1);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return look;
}

uint64_t Rng::next() {
  // splitmix64
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double Rng::uniform() {
  // 53 bits scaled by 2^-53 fit a double exactly, so nothing rounds up to 1.
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace assetgen
