#include "scan/candidates.h"

#include <cstring>

namespace scan {
namespace {

std::size_t NextPair(const std::uint8_t* code, std::size_t from, std::size_t end, const Pattern& pattern) noexcept {
  const std::uint8_t* const rarest = code + pattern.rarest;
  const std::uint8_t* const nextRarest = code + pattern.nextRarest;
  for (std::size_t at = from; at < end; ++at) {
    const void* const found = std::memchr(rarest + at, pattern.bytes[pattern.rarest], end - at);
    if (found == nullptr) {
      break;
    }
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - rarest);
    if (nextRarest[at] == pattern.bytes[pattern.nextRarest]) {
      return at;
    }
  }
  return end;
}

std::size_t NextRun(const std::uint8_t* code, std::size_t from, std::size_t end, const Filter& filter) noexcept {
  std::size_t at = from;
  while (at < end && !filter.Accepts(code + at)) {
    ++at;
  }
  return at;
}

}  // namespace

constinit const CandidateLoops kPlainLoops = {"plain", &NextPair, &NextRun};

}  // namespace scan
