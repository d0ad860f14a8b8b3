#include "standin/kestrune/code_hint.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "effects/catalogue.h"

namespace kestrune {
namespace {

constexpr std::size_t kMaxEdits = 2;
constexpr std::size_t kMaxArguments = 8;

// Returns the smallest number of characters to insert, erase or replace to turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::size_t diagonal = std::exchange(row[0], i + 1);
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::size_t replaced = diagonal + (a[i] == b[j] ? 0 : 1);
      diagonal = row[j + 1];
      row[j + 1] = std::min({replaced, row[j] + 1, row[j + 1] + 1});
    }
  }
  return row.back();
}

// Returns the first of the words most similar to `typed`, or an empty view if every word needs more than `kMaxEdits`
// edits.
std::string_view Nearest(std::string_view typed, std::span<const std::string_view> words) {
  const auto distance = [typed](std::string_view word) { return EditDistance(typed, word); };
  const auto nearest = std::ranges::min_element(words, {}, distance);
  return nearest != words.end() && distance(*nearest) <= kMaxEdits ? *nearest : std::string_view();
}

}  // namespace

std::string CodeHint(std::string_view code) {
  const std::string_view typed = SplitCode(code).family;
  const FamilyRow* family = FindFamily(typed);
  if (family == nullptr) {
    std::vector<std::string_view> codes;
    std::ranges::transform(Families(), std::back_inserter(codes), &FamilyRow::code);
    const std::string_view nearest = Nearest(typed, codes);
    return nearest.empty() ? std::string() : fmt::format("did you mean {}{}?", nearest, code.substr(typed.size()));
  }
  const std::vector<std::string_view> arguments = ArgumentKeys(*family);
  const std::string_view argument = SplitCode(code).argument;
  if (arguments.empty() || std::ranges::find(arguments, argument) != arguments.end()) {
    return {};
  }
  if (argument.empty()) {
    const auto shown = std::span(arguments).first(std::min(arguments.size(), kMaxArguments));
    return fmt::format("{} needs an argument: {}{}", typed, fmt::join(shown, ", "),
                       shown.size() < arguments.size() ? ", ..." : "");
  }
  const std::string_view nearest = Nearest(argument, arguments);
  return nearest.empty() ? std::string() : fmt::format("did you mean {}_{}?", typed, nearest);
}

}  // namespace kestrune
