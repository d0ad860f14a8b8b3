// The random numbers of a history. A seed gives the same numbers on every system.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine(seed) {}

  // Returns a number from 0 to `count` - 1.
  std::uint32_t Below(std::size_t count) { return static_cast<std::uint32_t>(engine() % count); }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }

  template <class Choices>
  const auto& Pick(const Choices& choices) {
    return std::data(choices)[Below(std::size(choices))];
  }

 private:
  std::mt19937_64 engine;
};
