#include "tests/platform/system.h"

#include <cstdlib>

void* PointerTo(std::uintptr_t address) {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): that is what it is for
}

void Pages::SetProtection(std::size_t index, platform::Protection protection, std::size_t run) const {
  platform::NativeProtection previous;
  if (!platform::Protect(AddressOf(index), run * platform::kPageSize, protection, previous)) {
    std::abort();
  }
}
