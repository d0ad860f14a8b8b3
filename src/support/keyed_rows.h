// Tables whose rows have a text `key`. They are small and searched from the front. Any thread.
#pragma once

#include <algorithm>
#include <ranges>
#include <string_view>
#include <vector>

// The first row with this key, case-sensitive; null when there is none.
template <class Table>
auto FindRow(const Table& table, std::string_view key) noexcept {
  const auto row = std::ranges::find_if(table, [key](const auto& each) { return each.key == key; });
  return row == std::ranges::end(table) ? nullptr : &*row;
}

// The keys of the rows, in order. Throws std::bad_alloc.
template <class Table>
std::vector<std::string_view> KeysOf(const Table& table) {
  std::vector<std::string_view> keys;
  for (const auto& row : table) {
    keys.push_back(row.key);
  }
  return keys;
}
