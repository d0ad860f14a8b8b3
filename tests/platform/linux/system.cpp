#include "tests/platform/system.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdlib>
#include <utility>

namespace {

unsigned char* Map(void* address, std::size_t size, int flags) {
  void* const pages = mmap(address, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
  if (pages == MAP_FAILED) {
    std::abort();
  }
  return static_cast<unsigned char*>(pages);
}

// Returns a new address far below those that the system picks, so that nothing else is mapped into a removed page.
void* NextPlace(std::size_t size) {
  constexpr std::uintptr_t kFirst = 0x2000'0000'0000;
  static std::uintptr_t next = kFirst;
  return PointerTo(std::exchange(next, next + size));
}

}  // namespace

Pages::Pages(std::size_t pages)
    : first(Map(NextPlace((pages + 16) * platform::kPageSize), pages * platform::kPageSize, 0)), count(pages) {}

Pages::~Pages() {
  munmap(first, count * platform::kPageSize);
}

void Pages::Remove(std::size_t index) const {
  munmap(At(index), platform::kPageSize);
}

void Pages::Renew(std::size_t index) const {
  Remove(index);
  Map(At(index), platform::kPageSize, MAP_FIXED_NOREPLACE);
}

void Pages::MakeSpecial(std::size_t index) const {
  static const int emptyFile = memfd_create("empty", 0);
  mmap(At(index), platform::kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, emptyFile, 0);
}

void LoadAndUnload(const std::filesystem::path& file) {
  void* const library = dlopen(file.c_str(), RTLD_NOW);
  if (library == nullptr || dlclose(library) != 0) {
    std::abort();
  }
}
