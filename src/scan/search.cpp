#include "scan/search.h"

#include <algorithm>

namespace scan {
namespace {

// Compares only the pattern's run, which rejects nearly every wrong candidate. The first bytes would not: many patterns
// start with the same frequent bytes.
bool RunMatches(const std::uint8_t* run, const Pattern& pattern) noexcept {
  for (std::size_t i = 0; i < Filter::kWidth; ++i) {
    if (IsFixed(pattern, pattern.run + i) && run[i] != pattern.bytes[pattern.run + i]) {
      return false;
    }
  }
  return true;
}

// Records a hit for every pending target that matches with its run at offset `run`. Returns the number of hits.
std::size_t RecordHits(const std::uint8_t* code, std::size_t size, std::uint64_t address, std::size_t run,
                       std::span<Target> targets) noexcept {
  std::size_t recorded = 0;
  for (Target& target : targets) {
    const Pattern& pattern = target.pattern;
    if (!RunMatches(code + run, pattern) || !IsPending(target) || run < pattern.run) {
      continue;
    }
    const std::size_t start = run - pattern.run;
    if (size - start >= pattern.length && Matches(code + start, pattern)) {
      target.hit = address + start;
      ++recorded;
    }
  }
  return recorded;
}

}  // namespace

std::optional<std::size_t> FindFirst(const std::uint8_t* code, std::size_t size, const Pattern& pattern,
                                     const CandidateLoops& loops) noexcept {
  if (size < pattern.length || pattern.length == 0) {
    return std::nullopt;
  }
  if (!IsFixed(pattern, pattern.rarest)) {
    return 0;
  }
  const std::size_t end = size - pattern.length + 1;
  for (std::size_t at = 0; (at = loops.NextPair(code, at, end, pattern)) < end; ++at) {
    if (Matches(code + at, pattern)) {
      return at;
    }
  }
  return std::nullopt;
}

Filter MakeFilter(std::span<const Target> targets) noexcept {
  Filter filter;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    filter.Add(targets[i].pattern, i % Filter::kBuckets);
  }
  return filter;
}

void FindAll(const std::uint8_t* code, std::size_t size, std::uint64_t address, const Filter& filter,
             std::span<Target> targets, const CandidateLoops& loops) noexcept {
  const std::size_t end = size < Filter::kWidth ? 0 : size - Filter::kWidth + 1;
  auto pending = static_cast<std::size_t>(std::ranges::count_if(targets, &IsPending));
  std::size_t at = 0;
  while (pending > 1 && (at = loops.NextRun(code, at, end, filter)) < end) {
    pending -= RecordHits(code, size, address, at, targets);
    ++at;
  }
  // FindFirst is faster for a single remaining pattern. It also finds patterns of one or two bytes that start after the
  // last offset that the filter checks.
  for (Target& target : targets) {
    const std::size_t from = at - std::min(at, target.pattern.run);
    const auto match = IsPending(target) ? FindFirst(code + from, size - from, target.pattern, loops) : std::nullopt;
    if (match) {
      target.hit = address + from + *match;
    }
  }
}

}  // namespace scan
