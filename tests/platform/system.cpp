#include "tests/platform/system.h"

#include <cstdlib>

void Pages::SetProtection(std::size_t index, platform::Protection protection) {
  platform::NativeProtection previous;
  if (!platform::Protect(AddressOf(index), platform::kPageSize, protection, previous)) std::abort();
}
