// Looking a row of a table up.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

// The row with this code, or key; null when there is none.
template <class Rows>
auto* Find(const Rows& rows, std::string_view code) {
  const auto found = std::ranges::find_if(rows, [&](const auto& row) { return row.code == code; });
  return found == std::end(rows) ? nullptr : &*found;
}

template <class Rows>
auto* FindKey(const Rows& rows, std::string_view key) {
  const auto found = std::ranges::find_if(rows, [&](const auto& row) { return row.key == key; });
  return found == std::end(rows) ? nullptr : &*found;
}

template <class List>
constexpr bool Has(const List& list, const auto& wanted) {
  return std::ranges::find(list, wanted) != std::end(list);
}
