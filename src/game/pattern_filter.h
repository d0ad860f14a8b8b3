// Tells in one step which of several patterns three bytes may belong to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/pattern.h"

namespace game {

// Patterns share eight buckets, a bit each. For each of three bytes in a row and each half of the byte, a table gives
// the buckets that accept it; the buckets that all six accept may hold the pattern whose `run` stands there. Tables of
// sixteen bytes are what a vector shuffle looks up, so that whole vectors of code are looked up at once. A pattern that
// passes is still to be compared.
struct PatternFilter {
  static constexpr std::size_t kWidth = 3;
  static constexpr std::size_t kBuckets = 8;
  using Table = std::array<std::uint8_t, 16>;

  std::array<Table, kWidth> low = {};
  std::array<Table, kWidth> high = {};

  // Has one of the buckets, 0 to 7, accept what may stand at the pattern's `run`.
  void Add(const Pattern& pattern, std::size_t bucket) noexcept;

  // The buckets that accept the three bytes at `code`. Any thread, once the patterns are in.
  [[nodiscard]] std::uint8_t Buckets(const std::uint8_t* code) const noexcept {
    unsigned buckets = 0xFF;
    for (std::size_t i = 0; i < kWidth; ++i) {
      buckets &= low[i][code[i] & 0x0F] & high[i][code[i] >> 4];
    }
    return static_cast<std::uint8_t>(buckets);
  }
};

}  // namespace game
