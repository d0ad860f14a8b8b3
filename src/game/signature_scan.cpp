#include "game/signature_scan.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/memory.h"

namespace game {
namespace {

struct Search {
  std::span<scan::Target> targets;
  scan::Filter filter;

  void Run(const std::uint8_t* code, std::size_t size, HostAddress address) const noexcept {
    scan::FindAll(code, size, address, filter, targets);
  }
  [[nodiscard]] bool IsOver() const noexcept { return std::ranges::none_of(targets, &scan::IsPending); }
};

// Searches the host's own pages in place, inside a guarded call. A fault may end the search at any instruction, so
// neither this function nor its callees may own a resource.
[[gnu::ms_abi]] void search_in_place(const Search* search, HostAddress begin, std::size_t size) noexcept {
  search->Run(reinterpret_cast<const std::uint8_t*>(begin),  // NOLINT(performance-no-int-to-ptr)
              size, begin);
}

// Copies each page of the region to a buffer and searches the buffer. Skips pages that can't be read. The buffer also
// keeps the last bytes of the previous page, so that matches across the page boundary are found. Skips the region if
// the buffer can't be allocated.
void search_page_by_page(const Search& search, HostAddress begin, HostAddress end) noexcept {
  const std::size_t longest = std::ranges::max(search.targets, {}, [](const scan::Target& target) {
                                return target.pattern.length;
                              }).pattern.length;
  const std::unique_ptr<std::uint8_t[]> window(new (std::nothrow) std::uint8_t[platform::kPageSize + longest]);
  std::size_t kept = 0;
  for (HostAddress page = begin; window != nullptr && page < end && !search.IsOver();) {
    const std::size_t size = std::min(platform::kPageSize - page % platform::kPageSize, end - page);
    if (read(page, window.get() + kept, size)) {
      const std::size_t filled = kept + size;
      search.Run(window.get(), filled, page - kept);
      kept = std::min(filled, longest - 1);
      std::copy_n(window.get() + filled - kept, kept, window.get());
    } else {
      kept = 0;
    }
    page += size;
  }
}

void search_region(const Search& search, HostAddress begin, HostAddress end) noexcept {
  const bool finished = platform::GuardedCall(reinterpret_cast<std::uintptr_t>(&search_in_place),
                                              {reinterpret_cast<std::uintptr_t>(&search), begin, end - begin, 0});
  if (!finished) {
    search_page_by_page(search, begin, end);
  }
}

}  // namespace

void scan_all(const ModuleRange& range, std::span<scan::Target> targets) noexcept {
  if (range.base == 0) {
    return;
  }
  const Search search = {targets, scan::MakeFilter(targets)};
  const HostAddress end = range.base + range.size;
  platform::PageRegion region;
  for (HostAddress at = range.base; at < end && !search.IsOver() && platform::QueryPages(at, region);) {
    const HostAddress regionEnd = std::min<HostAddress>(region.base + region.size, end);
    if (region.committed && region.accessible && region.executable) {
      search_region(search, at, regionEnd);
    }
    at = regionEnd;
  }
}

HostAddress scan(const ModuleRange& range, const std::uint8_t* bytes, const char* mask) noexcept {
  scan::Target target = {scan::MakePattern(bytes, mask)};
  scan_all(range, {&target, 1});
  return target.hit;
}

HostAddress resolve_rip(HostAddress hit, std::uint32_t displacementOffset, std::uint32_t instructionLength) noexcept {
  std::int32_t displacement = 0;
  if (!read_value(hit + displacementOffset, displacement)) {
    return 0;
  }
  return hit + static_cast<HostAddress>(std::int64_t{displacement}) + instructionLength;
}

}  // namespace game
