#include "game/pattern.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/byte_frequency.h"

namespace game {
namespace {

unsigned frequency(const Pattern& pattern, std::size_t place) noexcept {
  return is_fixed(pattern, place) ? kByteFrequency[pattern.bytes[place]] : kAnyByteFrequency;
}

// How much more often than its bytes say the pair that starts at `place` stands in code.
unsigned pair_excess(const Pattern& pattern, std::size_t place) noexcept {
  if (!is_fixed(pattern, place) || !is_fixed(pattern, place + 1)) {
    return 0;
  }
  const auto* const pair = std::ranges::find_if(kFrequentPairs, [&](const FrequentPair& one) {
    return one.first == pattern.bytes[place] && one.second == pattern.bytes[place + 1];
  });
  return pair == std::end(kFrequentPairs) ? 0 : pair->more;
}

unsigned run_frequency(const Pattern& pattern, std::size_t place) noexcept {
  return frequency(pattern, place) + frequency(pattern, place + 1) + frequency(pattern, place + 2) +
         pair_excess(pattern, place) + pair_excess(pattern, place + 1);
}

// The fixed place with the least frequent byte, `passedOver` left out; `passedOver` when there is no other.
std::size_t rarest_place(const Pattern& pattern, std::size_t passedOver) noexcept {
  std::size_t rarest = passedOver;
  unsigned least = kAnyByteFrequency;
  for (std::size_t place = 0; place < pattern.length; ++place) {
    if (place != passedOver && frequency(pattern, place) < least) {
      rarest = place;
      least = frequency(pattern, place);
    }
  }
  return rarest;
}

std::size_t rarest_run(const Pattern& pattern) noexcept {
  std::size_t rarest = 0;
  for (std::size_t place = 1; place + 3 <= pattern.length; ++place) {
    if (run_frequency(pattern, place) < run_frequency(pattern, rarest)) {
      rarest = place;
    }
  }
  return rarest;
}

}  // namespace

Pattern make_pattern(const std::uint8_t* bytes, const char* mask) noexcept {
  Pattern pattern = {bytes, mask, std::strlen(mask), 0, 0, 0};
  const std::size_t rarest = rarest_place(pattern, pattern.length);
  if (rarest != pattern.length) {
    pattern.rarest = rarest;
    pattern.nextRarest = rarest_place(pattern, rarest);
  }
  pattern.run = rarest_run(pattern);
  return pattern;
}

bool matches(const std::uint8_t* code, const Pattern& pattern) noexcept {
  for (std::size_t i = 0; i < pattern.length; ++i) {
    if (pattern.mask[i] == 'x' && code[i] != pattern.bytes[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace game
