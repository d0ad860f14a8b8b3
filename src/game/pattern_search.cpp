#include "game/pattern_search.h"

#include <algorithm>

#include "game/candidates.h"

namespace game {
namespace {

std::size_t bucket_of(std::size_t index) noexcept {
  return index % PatternFilter::kBuckets;
}

// Gives the wanted patterns that match with their runs at `run` their hits; tells how many.
std::size_t take_matches(const std::uint8_t* code, std::size_t size, std::uint64_t address, std::size_t run,
                         const PatternFilter& filter, std::span<Sought> sought) noexcept {
  const unsigned buckets = filter.Buckets(code + run);
  std::size_t taken = 0;
  for (std::size_t i = 0; i < sought.size(); ++i) {
    const Pattern& pattern = sought[i].pattern;
    if ((buckets >> bucket_of(i) & 1) == 0 || !is_wanted(sought[i]) || run < pattern.run) {
      continue;
    }
    const std::size_t start = run - pattern.run;
    if (size - start >= pattern.length && matches(code + start, pattern)) {
      sought[i].hit = address + start;
      ++taken;
    }
  }
  return taken;
}

}  // namespace

std::optional<std::size_t> find_match(const std::uint8_t* code, std::size_t size, const Pattern& pattern) noexcept {
  if (size < pattern.length || pattern.length == 0) {
    return std::nullopt;
  }
  if (!is_fixed(pattern, pattern.rarest)) {
    return 0;
  }
  const std::size_t end = size - pattern.length + 1;
  for (std::size_t at = 0; (at = next_pair(code, at, end, pattern)) < end; ++at) {
    if (matches(code + at, pattern)) {
      return at;
    }
  }
  return std::nullopt;
}

PatternFilter make_filter(std::span<const Sought> sought) noexcept {
  PatternFilter filter;
  for (std::size_t i = 0; i < sought.size(); ++i) {
    filter.Add(sought[i].pattern, bucket_of(i));
  }
  return filter;
}

void find_matches(const std::uint8_t* code, std::size_t size, std::uint64_t address, const PatternFilter& filter,
                  std::span<Sought> sought) noexcept {
  const std::size_t end = size < PatternFilter::kWidth ? 0 : size - PatternFilter::kWidth + 1;
  auto wanted = static_cast<std::size_t>(std::ranges::count_if(sought, &is_wanted));
  std::size_t at = 0;
  while (wanted > 1 && (at = next_run(code, at, end, filter)) < end) {
    wanted -= take_matches(code, size, address, at, filter, sought);
    ++at;
  }
  // The last one is found faster by itself; and a pattern of less than three bytes may start behind the last run.
  for (Sought& one : sought) {
    const std::size_t from = at - std::min(at, one.pattern.run);
    const auto match = is_wanted(one) ? find_match(code + from, size - from, one.pattern) : std::nullopt;
    if (match) {
      one.hit = address + from + *match;
    }
  }
}

}  // namespace game
