#include "tests/platform/system.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdlib>

Pages::Pages(std::size_t pages)
    : first(static_cast<unsigned char*>(
          mmap(nullptr, pages * platform::kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))),
      count(pages) {
  if (first == MAP_FAILED) {
    std::abort();
  }
}

Pages::~Pages() {
  munmap(first, count * platform::kPageSize);
}

void Pages::Remove(std::size_t index) {
  munmap(At(index), platform::kPageSize);
}

LoadedLibrary::LoadedLibrary(const std::filesystem::path& file) : handle(dlopen(file.c_str(), RTLD_NOW)) {
  if (handle == nullptr) {
    std::abort();
  }
}

void LoadedLibrary::Unload() {
  dlclose(handle);
}
