// Guarded copies and calls on structured exceptions: the assembled routines carry the handlers with them.
#include "platform/memory.h"

extern "C" {
// guarded_access.S
bool bridge_guarded_copy(void* destination, const void* source, std::size_t size) noexcept;
bool bridge_guarded_call(std::uintptr_t function, const std::uint64_t* arguments);
}

namespace platform {

bool GuardedCopy(void* destination, const void* source, std::size_t size) noexcept {
  return bridge_guarded_copy(destination, source, size);
}

bool GuardedCall(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) noexcept {
  try {
    return bridge_guarded_call(function, arguments.data());
  } catch (...) {
    return false;
  }
}

}  // namespace platform
