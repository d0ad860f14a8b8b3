// All access to the host's memory. Address 0 always means none. Nothing here throws or ends the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

using HostAddress = std::uint64_t;

// Copies `size` bytes at host address `address` to `out`. False when the address is 0, `out` is null, `size` is 0 or
// any byte is unreadable; `out` may then hold a partial copy. Not atomic with respect to the host. Any thread.
[[nodiscard]] bool read(HostAddress address, void* out, std::size_t size) noexcept;

// Copies `size` bytes from `source` to host address `address`, under the same conditions. On false a part may have been
// written. Any thread.
[[nodiscard]] bool write(HostAddress address, const void* source, std::size_t size) noexcept;

// The 8 bytes at `address`, one step of a pointer chain; 0 when they can't be read. Any thread.
[[nodiscard]] HostAddress read_ptr(HostAddress address) noexcept;

// `write` for code: makes the pages writable, restores their protection afterwards, and flushes the instruction cache.
// False, with nothing written, when a protection can't be changed. Any thread.
[[nodiscard]] bool write_code(HostAddress address, const void* source, std::size_t size) noexcept;

// Calls a host function with the 64-bit Windows calling convention; its return value is dropped. True when it returned;
// false when `function` is 0 or the call faulted. An address in the middle of a function, from an outdated signature,
// is not called: false, with one log line per address. Any thread.
[[nodiscard]] bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept;
[[nodiscard]] bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                std::uint64_t d) noexcept;

// `read` of a `T`, but `value` is unchanged on false. Any thread.
template <class T>
[[nodiscard]] bool read_value(HostAddress address, T& value) noexcept {
  T copy;
  if (!read(address, &copy, sizeof copy)) {
    return false;
  }
  value = copy;
  return true;
}

// `write` of a `T`. Any thread.
template <class T>
[[nodiscard]] bool write_value(HostAddress address, const T& value) noexcept {
  return write(address, &value, sizeof value);
}

}  // namespace game
