#include "game/host_memory.h"

#include <array>
#include <atomic>

#include "platform/memory.h"
#include "support/log.h"

namespace game {
namespace {

void* pointer_to(HostAddress address) noexcept {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): the host's addresses are numbers
}

// Makes the pages from `begin` to `end` writable, one per recursive call. The innermost call then writes the bytes, and
// each call restores the protection of its page. Writes nothing if the protection of any page can't be changed.
bool write_unprotected(HostAddress begin, HostAddress end, HostAddress address, const void* source,
                       std::size_t size) noexcept {
  if (begin >= end) {
    return write(address, source, size);
  }
  platform::NativeProtection previous;
  if (!platform::Protect(begin, 1, platform::Protection::ReadWriteExecute, previous)) {
    return false;
  }
  const HostAddress nextPage = begin - begin % platform::kPageSize + platform::kPageSize;
  const bool written = write_unprotected(nextPage, end, address, source, size);
  platform::Reprotect(begin, 1, previous);
  return written;
}

// Returns true the first time it sees an address. If all slots are full, returns false for every address. The bridge
// calls only two host functions, so a few slots are enough.
bool is_new_mid_function_address(HostAddress function) noexcept {
  static constinit std::array<std::atomic<HostAddress>, 4> reported{};
  for (std::atomic<HostAddress>& slot : reported) {
    HostAddress earlier = 0;
    if (slot.compare_exchange_strong(earlier, function)) {
      return true;
    }
    if (earlier == function) {
      return false;
    }
  }
  return false;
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
  const HostAddress end = address + size;
  const bool written = end > address && write_unprotected(address, end, address, source, size);
  if (written) {
    platform::FlushCode(address, size);
  }
  return written;
}

bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
  return guarded_call(function, a, b, c, 0);
}

bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) noexcept {
  if (function == 0) {
    return false;
  }
  if (platform::IsMidFunction(function)) {
    if (is_new_mid_function_address(function)) {
      Log::Write(LogLevel::Warn, "game::guarded_call: %llX is in the middle of a function; not called",
                 static_cast<unsigned long long>(function));
    }
    return false;
  }
  return platform::GuardedCall(function, {a, b, c, d});
}

}  // namespace game
