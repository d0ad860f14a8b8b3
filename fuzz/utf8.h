// Whether bytes are UTF-8, by the table of what may follow a first byte.
#pragma once

#include <algorithm>
#include <string_view>

namespace fuzz {

inline bool IsUtf8(std::string_view text) {
  struct Row {
    unsigned char first, last;      // of the first byte
    std::size_t continuations;      // bytes that follow it
    unsigned char lowest, highest;  // of the second byte; each later one is 80 to BF
  };
  constexpr Row kRows[] = {{0x00, 0x7F, 0, 0x00, 0x00}, {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF},
                           {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF},
                           {0xF0, 0xF0, 3, 0x90, 0xBF}, {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F}};
  const auto lies = [](char byte, unsigned char from, unsigned char to) {
    return static_cast<unsigned char>(byte) >= from && static_cast<unsigned char>(byte) <= to;
  };
  while (!text.empty()) {
    const auto* row =
        std::ranges::find_if(kRows, [&](const Row& each) { return lies(text[0], each.first, each.last); });
    if (row == std::end(kRows) || text.size() <= row->continuations) {
      return false;
    }
    const std::string_view rest = text.substr(1, row->continuations);
    if (!rest.empty() && (!lies(rest[0], row->lowest, row->highest) ||
                          !std::ranges::all_of(rest, [&](char byte) { return lies(byte, 0x80, 0xBF); }))) {
      return false;
    }
    text.remove_prefix(1 + rest.size());
  }
  return true;
}

}  // namespace fuzz
