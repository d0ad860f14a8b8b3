#include "game/signature_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "game/pattern_search.h"
#include "platform/memory.h"

namespace game {
namespace {

// Searches copies of the region's pages, since the host may take a page away at any moment. In front of each page
// `window` keeps the end of the one before, so that a match across their border is found; it has room for a page and
// the pattern.
HostAddress search_region(HostAddress begin, HostAddress end, const Pattern& pattern, std::uint8_t* window) noexcept {
  std::size_t kept = 0;
  for (HostAddress page = begin; page < end;) {
    const std::size_t size = std::min(platform::kPageSize - page % platform::kPageSize, end - page);
    if (read(page, window + kept, size)) {
      const std::size_t filled = kept + size;
      if (const auto match = find_match(window, filled, pattern)) {
        return page - kept + *match;
      }
      kept = std::min(filled, pattern.length - 1);
      std::memmove(window, window + filled - kept, kept);
    } else {
      kept = 0;
    }
    page += size;
  }
  return 0;
}

}  // namespace

HostAddress scan(const ModuleRange& range, const std::uint8_t* bytes, const char* mask) noexcept {
  const Pattern pattern = make_pattern(bytes, mask);
  if (pattern.length == 0 || range.base == 0) {
    return 0;
  }
  const std::unique_ptr<std::uint8_t[]> window(new (std::nothrow) std::uint8_t[platform::kPageSize + pattern.length]);
  if (window == nullptr) {
    return 0;
  }
  const HostAddress end = range.base + range.size;
  platform::PageRegion region;
  for (HostAddress at = range.base; at < end && platform::QueryPages(at, region);) {
    const HostAddress regionEnd = std::min<HostAddress>(region.base + region.size, end);
    if (region.committed && region.accessible && region.executable) {
      if (const HostAddress match = search_region(at, regionEnd, pattern, window.get())) {
        return match;
      }
    }
    at = regionEnd;
  }
  return 0;
}

HostAddress resolve_rip(HostAddress hit, std::uint32_t displacementOffset, std::uint32_t instructionLength) noexcept {
  std::int32_t displacement = 0;
  if (!read_value(hit + displacementOffset, displacement)) {
    return 0;
  }
  return hit + static_cast<HostAddress>(std::int64_t{displacement}) + instructionLength;
}

}  // namespace game
