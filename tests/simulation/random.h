// The numbers that a history is drawn from: the same seed gives the same on every system.
#pragma once

#include <cstdint>
#include <iterator>

class Random {
 public:
  explicit Random(std::uint64_t seed) : state(seed) {}

  std::uint64_t Next() {
    state += 0x9E3779B97F4A7C15;
    std::uint64_t mixed = (state ^ (state >> 30)) * 0xBF58476D1CE4E5B9;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EB;
    return mixed ^ (mixed >> 31);
  }

  // 0 to `count` - 1.
  std::uint32_t Below(std::size_t count) { return static_cast<std::uint32_t>((Next() >> 32) * count >> 32); }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }

  template <class Choices>
  const auto& Pick(const Choices& choices) {
    return std::data(choices)[Below(std::size(choices))];
  }

 private:
  std::uint64_t state;
};
