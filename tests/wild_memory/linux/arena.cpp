#include "tests/wild_memory/arena.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

void Require(bool done, const char* what) {
  if (!done) {
    std::perror(what);
    std::abort();
  }
}

// Far below where the system puts what is mapped without a wish, so that nothing moves into a gap.
constexpr std::uintptr_t kArenas = 0x2000'0000'0000;
std::atomic<std::uintptr_t> next = kArenas;

void MapAt(std::uintptr_t address, std::size_t size) {
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE;
  Require(mmap(At(address), size, PROT_READ | PROT_WRITE, kFlags, -1, 0) == At(address), "mmap");
}

}  // namespace

Arena::Arena(std::size_t pages) : first(next.fetch_add((pages + 16) * platform::kPageSize)), count(pages) {
  MapAt(first, count * platform::kPageSize);
}

Arena::~Arena() {
  munmap(At(first), count * platform::kPageSize);
}

void Arena::Unmap(std::size_t index) {
  Require(munmap(At(Page(index)), platform::kPageSize) == 0, "munmap");
}

void Arena::Map(std::size_t index) {
  Unmap(index);
  MapAt(Page(index), platform::kPageSize);
}

void Arena::Protect(std::size_t index, platform::Protection protection) {
  platform::NativeProtection previous;
  Require(platform::Protect(Page(index), platform::kPageSize, protection, previous), "mprotect");
}

void Arena::Guard(std::size_t index) {
  Protect(index, platform::Protection::NoAccess);
}
