#include "game/signature_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/memory.h"

namespace game {
namespace {

struct Pattern {
  const std::uint8_t* bytes;
  const char* mask;
  std::size_t length;
  std::size_t anchor;  // the first place whose byte is fixed; `length` when none is
};

bool matches(const std::uint8_t* code, const Pattern& pattern) noexcept {
  for (std::size_t i = pattern.anchor; i < pattern.length; ++i) {
    if (pattern.mask[i] == 'x' && code[i] != pattern.bytes[i]) {
      return false;
    }
  }
  return true;
}

// Where in the `size` bytes at `code` the first match starts.
std::optional<std::size_t> find_match(const std::uint8_t* code, std::size_t size, const Pattern& pattern) noexcept {
  if (size < pattern.length) {
    return std::nullopt;
  }
  if (pattern.anchor == pattern.length) {
    return 0;
  }
  const std::uint8_t* const anchored = code + pattern.anchor;
  const std::size_t starts = size - pattern.length + 1;
  for (std::size_t start = 0; start < starts; ++start) {
    const void* const hit = std::memchr(anchored + start, pattern.bytes[pattern.anchor], starts - start);
    if (hit == nullptr) {
      break;
    }
    start = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - anchored);
    if (matches(code + start, pattern)) {
      return start;
    }
  }
  return std::nullopt;
}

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
  const std::size_t length = std::strlen(mask);
  if (length == 0 || range.base == 0) {
    return 0;
  }
  const Pattern pattern{bytes, mask, length, std::strcspn(mask, "x")};
  const std::unique_ptr<std::uint8_t[]> window(new (std::nothrow) std::uint8_t[platform::kPageSize + length]);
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
