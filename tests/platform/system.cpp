#include "tests/platform/system.h"

#include <cstdlib>

void Pages::SetProtection(std::size_t index, platform::Protection protection, std::size_t run) const {
  platform::NativeProtection previous;
  if (!platform::Protect(AddressOf(index), run * platform::kPageSize, protection, previous)) {
    std::abort();
  }
}
