// Linear search in small tables. Each row has a string `key`. Any thread.
#pragma once

#include <algorithm>
#include <ranges>
#include <string_view>
#include <vector>

// Returns the first row with this key (case-sensitive), or null if not found.
template <class Table>
auto FindRow(const Table& table, std::string_view key) noexcept {
  const auto row = std::ranges::find_if(table, [key](const auto& each) { return each.key == key; });
  return row == std::ranges::end(table) ? nullptr : &*row;
}

// Returns the keys of all rows, in order. May throw std::bad_alloc.
template <class Table>
std::vector<std::string_view> KeysOf(const Table& table) {
  std::vector<std::string_view> keys;
  for (const auto& row : table) {
    keys.push_back(row.key);
  }
  return keys;
}
