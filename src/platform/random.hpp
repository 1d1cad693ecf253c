#pragma once
// The game's random numbers: one generator for the whole runtime, seeded from the system
// at start; random_seed makes every later draw repeatable (tests, replays).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/value.hpp"

namespace platform {

void random_seed(std::uint64_t seed);
// Seeds from the system's entropy source.
void random_randomize();

// Uniform in [0, max) (in (max, 0] for a negative max).
double random_real(double max);
// Uniform between a and b, in either order, b itself excluded.
double random_range(double a, double b);
// A whole number from 0 to max, both included (max to 0 when max is negative).
long long random_int(long long max);
// A whole number from a to b, both ends included, in either order.
long long random_int_range(long long a, long long b);
// Uniform in [0, count); 0 when count is 0 or less.
std::size_t random_index(std::size_t count);

// One of the values, each equally likely; no value when there are none.
Value random_choose(std::initializer_list<Value> values);
Value random_choose(const std::vector<Value>& values);

// Every order equally likely (Fisher-Yates).
void random_shuffle(std::vector<Value>& values);

}  // namespace platform
