#include "game/pattern_filter.h"

namespace game {

void PatternFilter::Add(const Pattern& pattern, std::size_t bucket) noexcept {
  const auto bit = static_cast<std::uint8_t>(1U << bucket);
  for (std::size_t i = 0; i < kWidth; ++i) {
    const std::size_t place = pattern.run + i;
    if (is_fixed(pattern, place)) {
      low[i][pattern.bytes[place] & 0x0F] |= bit;
      high[i][pattern.bytes[place] >> 4] |= bit;
      continue;
    }
    for (std::size_t half = 0; half < 16; ++half) {
      low[i][half] |= bit;
      high[i][half] |= bit;
    }
  }
}

}  // namespace game
