#include "game/pattern_search.h"

#include <cstring>

namespace game {
namespace {

bool matches(const std::uint8_t* code, const Pattern& pattern) noexcept {
  for (std::size_t i = pattern.anchor; i < pattern.length; ++i) {
    if (pattern.mask[i] == 'x' && code[i] != pattern.bytes[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

Pattern make_pattern(const std::uint8_t* bytes, const char* mask) noexcept {
  return {bytes, mask, std::strlen(mask), std::strcspn(mask, "x")};
}

std::optional<std::size_t> find_match(const std::uint8_t* code, std::size_t size, const Pattern& pattern) noexcept {
  if (size < pattern.length) {
    return std::nullopt;
  }
  if (pattern.anchor == pattern.length) {
    return 0;
  }
  const std::uint8_t* const anchored = code + pattern.anchor;
  const std::size_t starts = size - pattern.length + 1;
  for (std::size_t start = 0; start < starts; ++start) {
    const void* const hit = std::memchr(anchored + start, pattern.bytes[pattern.anchor], starts - start);
    if (hit == nullptr) {
      break;
    }
    start = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - anchored);
    if (matches(code + start, pattern)) {
      return start;
    }
  }
  return std::nullopt;
}

}  // namespace game
