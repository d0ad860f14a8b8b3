#include "tests/platform/system.h"

#include <windows.h>

#include <cstdlib>

Pages::Pages(std::size_t pages)
    : first(static_cast<unsigned char*>(
          VirtualAlloc(nullptr, pages * platform::kPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))),
      count(pages) {
  if (first == nullptr) {
    std::abort();
  }
}

Pages::~Pages() {
  VirtualFree(first, 0, MEM_RELEASE);
}

void Pages::Remove(std::size_t index) {
  VirtualFree(At(index), platform::kPageSize, MEM_DECOMMIT);
}

LoadedLibrary::LoadedLibrary(const std::filesystem::path& file) : handle(LoadLibraryW(file.c_str())) {
  if (handle == nullptr) {
    std::abort();
  }
}

void LoadedLibrary::Unload() {
  FreeLibrary(static_cast<HMODULE>(handle));
}
