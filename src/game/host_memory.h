// Guarded access to the host's memory and functions. Address 0 stands for a missing address; accesses to it fail.
// Nothing here throws. docs/decisions/0001 lists the faults that can't be survived.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

using HostAddress = std::uint64_t;

// Copies `size` bytes at host address `address` to `out`. Returns false if the address is 0, `out` is null, `size` is
// 0 or any byte is unreadable; `out` may then hold a partial copy. Atomic only for 1, 2, 4 or 8 aligned bytes;
// otherwise the host may change the bytes during the copy. Any thread.
[[nodiscard]] bool read(HostAddress address, void* out, std::size_t size) noexcept;

// Copies `size` bytes from `source` to host address `address`. Returns false if the address is 0, `source` is null,
// `size` is 0 or any byte can't be written; some bytes may then have been written. Any thread.
[[nodiscard]] bool write(HostAddress address, const void* source, std::size_t size) noexcept;

// Returns the 8 bytes at `address` (one step of a pointer chain), or 0 if they can't be read. Any thread.
[[nodiscard]] HostAddress read_ptr(HostAddress address) noexcept;

// Like `write`, but for code: makes the pages writable, restores their protection afterwards, and flushes the
// instruction cache. Returns false, with nothing written, if a page's protection can't be changed. Any thread.
[[nodiscard]] bool write_code(HostAddress address, const void* source, std::size_t size) noexcept;

// Calls a host function with the 64-bit Windows calling convention and drops its return value. Returns true if the
// function returned, false if `function` is 0 or the call faulted or threw. Does not call an address in the middle of a
// function: logs the address once and returns false. Any thread.
[[nodiscard]] bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept;
[[nodiscard]] bool guarded_call(HostAddress function, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                std::uint64_t d) noexcept;

// Reads a `T`. Returns false, with `value` unchanged, if it can't be read. Any thread.
template <class T>
[[nodiscard]] bool read_value(HostAddress address, T& value) noexcept {
  T copy;
  if (!read(address, &copy, sizeof copy)) {
    return false;
  }
  value = copy;
  return true;
}

// Writes a `T` with `write`. Any thread.
template <class T>
[[nodiscard]] bool write_value(HostAddress address, const T& value) noexcept {
  return write(address, &value, sizeof value);
}

}  // namespace game
