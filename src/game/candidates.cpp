#include "game/candidates.h"

#include <cstring>

namespace game {

std::size_t plain::next_pair(const std::uint8_t* code, std::size_t from, std::size_t end,
                             const Pattern& pattern) noexcept {
  const std::uint8_t* const rarest = code + pattern.rarest;
  const std::uint8_t* const nextRarest = code + pattern.nextRarest;
  for (std::size_t at = from; at < end; ++at) {
    const void* const found = std::memchr(rarest + at, pattern.bytes[pattern.rarest], end - at);
    if (found == nullptr) {
      break;
    }
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - rarest);
    if (nextRarest[at] == pattern.bytes[pattern.nextRarest]) {
      return at;
    }
  }
  return end;
}

std::size_t plain::next_run(const std::uint8_t* code, std::size_t from, std::size_t end,
                            const PatternFilter& filter) noexcept {
  std::size_t at = from;
  while (at < end && filter.Buckets(code + at) == 0) {
    ++at;
  }
  return at;
}

std::size_t next_pair(const std::uint8_t* code, std::size_t from, std::size_t end, const Pattern& pattern) noexcept {
  return avx2::is_available() ? avx2::next_pair(code, from, end, pattern) : plain::next_pair(code, from, end, pattern);
}

std::size_t next_run(const std::uint8_t* code, std::size_t from, std::size_t end,
                     const PatternFilter& filter) noexcept {
  return avx2::is_available() ? avx2::next_run(code, from, end, filter) : plain::next_run(code, from, end, filter);
}

}  // namespace game
