#include "tests/wild_memory/arena.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Require(bool done, const char* what) {
  if (!done) {
    std::fprintf(stderr, "%s: error %lu\n", what, GetLastError());
    std::abort();
  }
}

}  // namespace

// The range stays reserved while its pages come and go.
Arena::Arena(std::size_t pages)
    : first(reinterpret_cast<std::uintptr_t>(
          VirtualAlloc(nullptr, pages * platform::kPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))),
      count(pages) {
  Require(first != 0, "VirtualAlloc");
}

Arena::~Arena() {
  VirtualFree(At(first), 0, MEM_RELEASE);
}

void Arena::Unmap(std::size_t index) {
  Require(VirtualFree(At(Page(index)), platform::kPageSize, MEM_DECOMMIT) != 0, "VirtualFree");
}

void Arena::Map(std::size_t index) {
  Unmap(index);
  Require(VirtualAlloc(At(Page(index)), platform::kPageSize, MEM_COMMIT, PAGE_READWRITE) != nullptr, "VirtualAlloc");
}

void Arena::Protect(std::size_t index, platform::Protection protection) {
  platform::NativeProtection previous;
  Require(platform::Protect(Page(index), platform::kPageSize, protection, previous), "VirtualProtect");
}

void Arena::Guard(std::size_t index) {
  DWORD previous = 0;
  Require(VirtualProtect(At(Page(index)), platform::kPageSize, PAGE_READWRITE | PAGE_GUARD, &previous) != 0,
          "VirtualProtect");
}
