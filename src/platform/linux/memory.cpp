#include "platform/memory.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// The highest address that a process may map, and one page more that stays free.
constexpr std::uintptr_t kUserRangeEnd = 0x7FFF'FFFF'F000;

// One line of the system's list of mappings, which is in order of address.
struct Mapping {
  std::uintptr_t begin;
  std::uintptr_t end;
  int protection;  // PROT_* bits
};

// Reads "begin-end rwxp ...".
bool ParseMapping(std::string_view line, Mapping& mapping) noexcept {
  const char* const end = line.data() + line.size();
  const auto first = std::from_chars(line.data(), end, mapping.begin, 16);
  if (first.ec != std::errc{} || first.ptr == end || *first.ptr != '-') {
    return false;
  }
  const auto second = std::from_chars(first.ptr + 1, end, mapping.end, 16);
  constexpr std::ptrdiff_t kPermissionsAndSpace = 4;
  if (second.ec != std::errc{} || end - second.ptr < kPermissionsAndSpace) {
    return false;
  }
  mapping.protection = (second.ptr[1] == 'r' ? PROT_READ : 0) | (second.ptr[2] == 'w' ? PROT_WRITE : 0) |
                       (second.ptr[3] == 'x' ? PROT_EXEC : 0);
  return true;
}

// Reads the list of mappings line by line into a buffer of its own: the memory asked about may belong to a heap in any
// state.
class MappingList {
 public:
  MappingList() noexcept : file(open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}
  ~MappingList() {
    if (file >= 0) {
      close(file);
    }
  }
  MappingList(const MappingList&) = delete;
  MappingList& operator=(const MappingList&) = delete;

  // The next mapping; false at the end of the list.
  bool Next(Mapping& mapping) noexcept {
    for (;;) {
      const std::string_view waiting(buffer + read, filled - read);
      if (const std::size_t lineEnd = waiting.find('\n'); lineEnd != std::string_view::npos) {
        read += lineEnd + 1;
        return ParseMapping(waiting.substr(0, lineEnd), mapping);
      }
      if (!Refill()) {
        return false;
      }
    }
  }

 private:
  bool Refill() noexcept {
    std::memmove(buffer, buffer + read, filled - read);
    filled -= read;
    read = 0;
    ssize_t size;
    do {
      size = ::read(file, buffer + filled, sizeof buffer - filled);
    } while (size < 0 && errno == EINTR);
    if (size <= 0) {
      return false;
    }
    filled += static_cast<std::size_t>(size);
    return true;
  }

  int file;
  std::size_t read = 0;
  std::size_t filled = 0;
  char buffer[8192];  // a line holds a path of at most 4096 bytes
};

std::uintptr_t PageOf(std::uintptr_t address) noexcept {
  return address & ~std::uintptr_t{kPageSize - 1};
}

// Whether every page from `begin` to `end` is mapped; `protection` receives the first one's.
bool AllMapped(std::uintptr_t begin, std::uintptr_t end, NativeProtection& protection) noexcept {
  MappingList list;
  Mapping mapping = {};
  std::uintptr_t reached = begin;
  while (reached < end && list.Next(mapping) && mapping.begin <= reached) {
    if (mapping.end <= reached) {
      continue;
    }
    if (reached == begin) {
      protection = static_cast<NativeProtection>(mapping.protection);
    }
    reached = mapping.end;
  }
  return reached >= end;
}

void* At(std::uintptr_t address) noexcept {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): addresses are numbers at the seam
}

// The pages that hold any of `size` bytes at `address`. False when there is no byte or they leave the user's range.
bool PagesOf(std::uintptr_t address, std::size_t size, std::uintptr_t& begin, std::uintptr_t& end) noexcept {
  if (size == 0 || address >= kUserRangeEnd || size > kUserRangeEnd - address) {
    return false;
  }
  begin = PageOf(address);
  end = PageOf(address + size - 1) + kPageSize;
  return true;
}

bool SetProtection(std::uintptr_t begin, std::uintptr_t end, int bits) noexcept {
  return mprotect(At(begin), end - begin, bits) == 0;
}

int BitsOf(Protection protection) noexcept {
  switch (protection) {
    case Protection::NoAccess:
      return PROT_NONE;
    case Protection::Read:
      return PROT_READ;
    case Protection::ReadWrite:
      return PROT_READ | PROT_WRITE;
    case Protection::ReadExecute:
      return PROT_READ | PROT_EXEC;
    case Protection::ReadWriteExecute:
      return PROT_READ | PROT_WRITE | PROT_EXEC;
  }
  return PROT_NONE;
}

}  // namespace

bool QueryPages(std::uintptr_t address, PageRegion& region) noexcept {
  if (address >= kUserRangeEnd) {
    return false;
  }
  MappingList list;
  Mapping mapping = {};
  bool found;
  do {
    found = list.Next(mapping);
  } while (found && mapping.end <= address);
  if (mapping.end == 0) {
    return false;  // the list can't be read
  }
  const bool committed = found && mapping.begin <= address;
  const std::uintptr_t freeEnd = found ? std::min(mapping.begin, kUserRangeEnd) : kUserRangeEnd;
  const int protection = committed ? mapping.protection : PROT_NONE;
  region.base = PageOf(address);
  region.size = (committed ? mapping.end : freeEnd) - region.base;
  region.committed = committed;
  region.accessible = protection != PROT_NONE;
  region.executable = (protection & PROT_EXEC) != 0;
  return true;
}

bool Protect(std::uintptr_t address, std::size_t size, Protection wanted, NativeProtection& previous) noexcept {
  std::uintptr_t begin;
  std::uintptr_t end;
  // The system would change the pages before the first unmapped one and only then complain.
  return PagesOf(address, size, begin, end) && AllMapped(begin, end, previous) &&
         SetProtection(begin, end, BitsOf(wanted));
}

bool Reprotect(std::uintptr_t address, std::size_t size, NativeProtection protection) noexcept {
  std::uintptr_t begin;
  std::uintptr_t end;
  return PagesOf(address, size, begin, end) && SetProtection(begin, end, static_cast<int>(protection));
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
