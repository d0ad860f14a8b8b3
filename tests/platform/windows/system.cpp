#include "tests/platform/system.h"

#include <windows.h>

#include <cstdlib>

namespace {

unsigned char* Allocate(void* address, std::size_t size, DWORD kind) {
  void* const pages = VirtualAlloc(address, size, kind, PAGE_READWRITE);
  if (pages == nullptr) {
    std::abort();
  }
  return static_cast<unsigned char*>(pages);
}

}  // namespace

// The range stays reserved while single pages are removed and renewed.
Pages::Pages(std::size_t pages)
    : first(Allocate(nullptr, pages * platform::kPageSize, MEM_RESERVE | MEM_COMMIT)), count(pages) {}

Pages::~Pages() {
  VirtualFree(first, 0, MEM_RELEASE);
}

void Pages::Remove(std::size_t index) const {
  VirtualFree(At(index), platform::kPageSize, MEM_DECOMMIT);
}

void Pages::Renew(std::size_t index) const {
  Remove(index);
  Allocate(At(index), platform::kPageSize, MEM_COMMIT);
}

void Pages::MakeSpecial(std::size_t index) const {
  MEMORY_BASIC_INFORMATION now;
  VirtualQuery(At(index), &now, sizeof now);
  if (VirtualProtect(At(index), platform::kPageSize, now.Protect | PAGE_GUARD, &now.Protect) == 0) {
    std::abort();
  }
}

void LoadAndUnload(const std::filesystem::path& file) {
  const HMODULE library = LoadLibraryW(file.c_str());
  if (library == nullptr || FreeLibrary(library) == 0) {
    std::abort();
  }
}
