// Bytes as they arrive: in pieces.
#pragma once

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

namespace fuzz {

// The bytes behind the first one, cut at places that the first one chooses; 0 leaves them whole.
inline std::vector<std::string_view> CutByFirstByte(std::string_view input) {
  std::vector<std::string_view> pieces;
  if (input.empty()) {
    return pieces;
  }
  std::minstd_rand random(static_cast<unsigned char>(input[0]));
  const bool whole = input[0] == '\0';
  input.remove_prefix(1);
  while (!input.empty()) {
    constexpr std::size_t kLongestPiece = 24;
    const std::size_t size = whole ? input.size() : std::min<std::size_t>(1 + random() % kLongestPiece, input.size());
    pieces.push_back(input.substr(0, size));
    input.remove_prefix(size);
  }
  return pieces;
}

}  // namespace fuzz
