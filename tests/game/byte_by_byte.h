// What the fast searches are compared with: the rule itself, byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/pattern.h"

struct Wanted {
  std::vector<std::uint8_t> bytes;
  std::string mask;

  [[nodiscard]] game::Pattern Pattern() const { return game::make_pattern(bytes.data(), mask.c_str()); }
};

// Where the first match in the code starts.
inline std::optional<std::size_t> FirstMatch(std::span<const std::uint8_t> code, const Wanted& wanted) {
  const std::size_t length = wanted.mask.size();
  for (std::size_t start = 0; length > 0 && start + length <= code.size(); ++start) {
    std::size_t i = 0;
    while (i < length && (wanted.mask[i] != 'x' || code[start + i] == wanted.bytes[i])) {
      ++i;
    }
    if (i == length) {
      return start;
    }
  }
  return std::nullopt;
}
