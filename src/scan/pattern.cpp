#include "scan/pattern.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>

#include "scan/byte_frequency.h"

namespace scan {
namespace {

constexpr double kMillion = 1e6;

double Frequency(const Pattern& pattern, std::size_t offset) noexcept {
  return IsFixed(pattern, offset) ? kBytesPerMillion[pattern.bytes[offset]] : kMillion;
}

// Returns the total frequency of all bytes with the same high half as the byte at `offset`. Used for a run's middle
// byte, since the filter ignores its low half.
double HighHalfFrequency(const Pattern& pattern, std::size_t offset) noexcept {
  if (!IsFixed(pattern, offset)) {
    return kMillion;
  }
  const auto* const first = kBytesPerMillion.begin() + (pattern.bytes[offset] & 0xF0);
  return std::accumulate(first, first + 0x10, 0.0);
}

double PairFactor(const Pattern& pattern, std::size_t offset) noexcept {
  if (!IsFixed(pattern, offset) || !IsFixed(pattern, offset + 1)) {
    return 1;
  }
  const auto* const pair = std::ranges::find_if(kFrequentPairs, [&](const FrequentPair& one) {
    return one.first == pattern.bytes[offset] && one.second == pattern.bytes[offset + 1];
  });
  return pair == std::end(kFrequentPairs) ? 1 : pair->factor;
}

double RunFrequency(const Pattern& pattern, std::size_t offset) noexcept {
  return Frequency(pattern, offset) * HighHalfFrequency(pattern, offset + 1) * Frequency(pattern, offset + 2) *
         PairFactor(pattern, offset) * PairFactor(pattern, offset + 1);
}

// Returns the offset of the least frequent fixed byte other than the one at `excluded`, or `excluded` if no other byte
// is fixed.
std::size_t RarestByte(const Pattern& pattern, std::size_t excluded) noexcept {
  std::size_t rarest = excluded;
  double least = kMillion;
  for (std::size_t offset = 0; offset < pattern.length; ++offset) {
    if (offset != excluded && Frequency(pattern, offset) < least) {
      rarest = offset;
      least = Frequency(pattern, offset);
    }
  }
  return rarest;
}

std::size_t RarestRun(const Pattern& pattern) noexcept {
  std::size_t rarest = 0;
  for (std::size_t offset = 1; offset + Filter::kWidth <= pattern.length; ++offset) {
    if (RunFrequency(pattern, offset) < RunFrequency(pattern, rarest)) {
      rarest = offset;
    }
  }
  return rarest;
}

}  // namespace

Pattern MakePattern(const std::uint8_t* bytes, const char* mask) noexcept {
  Pattern pattern = {bytes, mask, std::strlen(mask), 0, 0, 0};
  const std::size_t rarest = RarestByte(pattern, pattern.length);
  if (rarest != pattern.length) {
    pattern.rarest = rarest;
    pattern.nextRarest = RarestByte(pattern, rarest);
  }
  pattern.run = RarestRun(pattern);
  return pattern;
}

bool Matches(const std::uint8_t* code, const Pattern& pattern) noexcept {
  for (std::size_t i = 0; i < pattern.length; ++i) {
    if (pattern.mask[i] == 'x' && code[i] != pattern.bytes[i]) {
      return false;
    }
  }
  return true;
}

void Filter::Add(const Pattern& pattern, std::size_t bucket) noexcept {
  const auto bit = static_cast<std::uint8_t>(1U << bucket);
  for (std::size_t i = 0; i < kWidth; ++i) {
    const std::size_t offset = pattern.run + i;
    for (std::size_t half = 0; half < 16; ++half) {
      if (!IsFixed(pattern, offset) || half == (pattern.bytes[offset] & 0x0F)) {
        low[i][half] |= bit;
      }
      if (!IsFixed(pattern, offset) || half == pattern.bytes[offset] >> 4) {
        high[i][half] |= bit;
      }
    }
  }
}

}  // namespace scan
