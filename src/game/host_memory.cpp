#include "game/host_memory.h"

#include "platform/memory.h"

namespace game {
namespace {

void* pointer_to(HostAddress address) noexcept {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): the host's addresses are numbers
}

}  // namespace

bool read(HostAddress address, void* out, std::size_t size) noexcept {
  if (address == 0 || out == nullptr || size == 0) {
    return false;
  }
  return platform::GuardedCopy(out, pointer_to(address), size);
}

bool write(HostAddress address, const void* source, std::size_t size) noexcept {
  if (address == 0 || source == nullptr || size == 0) {
    return false;
  }
  return platform::GuardedCopy(pointer_to(address), source, size);
}

HostAddress read_ptr(HostAddress address) noexcept {
  HostAddress value = 0;
  return read_value(address, value) ? value : 0;
}

bool write_code(HostAddress address, const void* source, std::size_t size) noexcept {
  if (address == 0 || source == nullptr || size == 0) {
    return false;
  }
  platform::NativeProtection previous;
  if (!platform::Protect(address, size, platform::Protection::ReadWriteExecute, previous)) {
    return false;
  }
  const bool written = write(address, source, size);
  platform::Reprotect(address, size, previous);
  if (written) {
    platform::FlushCode(address, size);
  }
  return written;
}

bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
  return guarded_call(function, a, b, c, 0);
}

bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) noexcept {
  return function != 0 && platform::GuardedCall(function, {a, b, c, d});
}

}  // namespace game
