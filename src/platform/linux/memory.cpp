#include "platform/memory.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// The first address that a process can't map.
constexpr std::uintptr_t kUserRangeEnd = 0x7FFF'FFFF'F000;

struct Mapping {
  std::uintptr_t begin;
  std::uintptr_t end;
  int protection;  // PROT_* bits
};

std::uintptr_t PageOf(std::uintptr_t address) noexcept {
  return address & ~std::uintptr_t{kPageSize - 1};
}

void* At(std::uintptr_t address) noexcept {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): callers pass addresses as numbers
}

bool IsMapped(std::uintptr_t address) noexcept {
  unsigned char inMemory;
  return mincore(At(PageOf(address)), kPageSize, &inMemory) == 0;
}

// Finds the first mapping that ends above `address` in the system's list, which is sorted by address. If there is
// none, `mapping` is empty and at the end of the user range. False if the list can't be read.
bool FindListedMapping(std::uintptr_t address, Mapping& mapping) noexcept {
  std::FILE* const list = std::fopen("/proc/self/maps", "re");
  if (list == nullptr) {
    return false;
  }
  char permissions[5] = {};
  int fields;
  do {
    // NOLINTNEXTLINE(cert-err34-c): the kernel writes no number that is too large
    fields = std::fscanf(list, "%lx-%lx %4s%*[^\n]", &mapping.begin, &mapping.end, permissions);
  } while (fields == 3 && mapping.end <= address);
  std::fclose(list);
  mapping.protection = (permissions[0] == 'r' ? PROT_READ : 0) | (permissions[1] == 'w' ? PROT_WRITE : 0) |
                       (permissions[2] == 'x' ? PROT_EXEC : 0);
  if (fields != 3) {
    mapping = {kUserRangeEnd, kUserRangeEnd, PROT_NONE};
  }
  return true;
}

// Like FindListedMapping, but tries again if the list omits a mapping at `address`.
bool FindMapping(std::uintptr_t address, Mapping& mapping) noexcept {
  bool isGap;
  do {
    if (!FindListedMapping(address, mapping)) {
      return false;
    }
    isGap = mapping.begin > address;
  } while (isGap && IsMapped(address));  // the list can omit a mapping while another thread changes an earlier one
  return true;
}

// Returns true if every page from `begin` to `end` is mapped. `protection` receives the first page's protection.
bool AreMapped(std::uintptr_t begin, std::uintptr_t end, NativeProtection& protection) noexcept {
  Mapping mapping;
  for (std::uintptr_t reached = begin; reached < end; reached = mapping.end) {
    if (!FindMapping(reached, mapping) || mapping.begin > reached) {
      return false;
    }
    if (reached == begin) {
      protection = static_cast<NativeProtection>(mapping.protection);
    }
  }
  return true;
}

// Sets `begin` and `end` to the page range that contains the `size` bytes at `address`. False if `size` is 0 or the
// bytes extend beyond the user range.
bool PagesOf(std::uintptr_t address, std::size_t size, std::uintptr_t& begin, std::uintptr_t& end) noexcept {
  if (size == 0 || address >= kUserRangeEnd || size > kUserRangeEnd - address) {
    return false;
  }
  begin = PageOf(address);
  end = PageOf(address + size - 1) + kPageSize;
  return true;
}

// Indexed by Protection.
constexpr int kNativeProtections[] = {PROT_NONE, PROT_READ, PROT_READ | PROT_WRITE, PROT_READ | PROT_EXEC,
                                      PROT_READ | PROT_WRITE | PROT_EXEC};

}  // namespace

bool IsMidFunction(std::uintptr_t /*address*/) noexcept {
  return false;
}

bool QueryPages(std::uintptr_t address, PageRegion& region) noexcept {
  Mapping mapping;
  if (address >= kUserRangeEnd || !FindMapping(address, mapping)) {
    return false;
  }
  const bool committed = mapping.begin <= address;
  const int protection = committed ? mapping.protection : PROT_NONE;
  region.base = PageOf(address);
  region.size = (committed ? mapping.end : std::min(mapping.begin, kUserRangeEnd)) - region.base;
  region.committed = committed;
  region.accessible = protection != PROT_NONE;
  region.executable = (protection & PROT_EXEC) != 0;
  return true;
}

bool Protect(std::uintptr_t address, std::size_t size, Protection wanted, NativeProtection& previous) noexcept {
  std::uintptr_t begin;
  std::uintptr_t end;
  // AreMapped is called first, because mprotect changes the pages before an unmapped one and only then fails.
  return PagesOf(address, size, begin, end) && AreMapped(begin, end, previous) &&
         mprotect(At(begin), end - begin, kNativeProtections[static_cast<std::size_t>(wanted)]) == 0;
}

bool Reprotect(std::uintptr_t address, std::size_t size, NativeProtection protection) noexcept {
  std::uintptr_t begin;
  std::uintptr_t end;
  return PagesOf(address, size, begin, end) && mprotect(At(begin), end - begin, static_cast<int>(protection)) == 0;
}

void FlushCode(std::uintptr_t address, std::size_t size) noexcept {
  char* const begin = static_cast<char*>(At(address));
  __builtin___clear_cache(begin, begin + size);
}

std::uintptr_t MainModule() noexcept {
  const void* const published = dlsym(RTLD_DEFAULT, "duskhollow_main_module");
  return published == nullptr ? 0 : *static_cast<const std::uintptr_t*>(published);
}

}  // namespace platform
