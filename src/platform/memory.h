// Memory that may not be there: copies and calls that survive a fault, pages and their protection, the host's image.
// On Linux the guards use signal handlers, installed before the first guarded access. They pass every other fault to
// the previous handler. A handler that the host installs later must do the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr std::size_t kPageSize = 4096;

// Copies `size` bytes from `source` to `destination`, either of which may be unmapped or protected, also
// during the copy.
// False when a fault ended the copy; a part of the bytes may then have been copied. Size 0 succeeds without touching
// anything. Never throws; any thread.
[[nodiscard]] bool GuardedCopy(void* destination, const void* source, std::size_t size) noexcept;

// Calls `function` with the 64-bit Windows calling convention and the four arguments (a function of fewer ignores the
// rest). True when it returned; false when a fault or an exception left it. Its return value is dropped. See
// docs/decisions/0001 for what is not survived, such as a fault after the stack pointer is lost. Any thread.
[[nodiscard]] bool GuardedCall(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) noexcept;

// True when `address` is inside a function of the system's table of functions, but not its first byte. False for code
// without an entry, such as small functions without a frame. Always false on Linux, which has no such table. Any
// thread.
[[nodiscard]] bool IsMidFunction(std::uintptr_t address) noexcept;

// A run of pages with the same state.
struct PageRegion {
  std::uintptr_t base;  // first byte of the page that holds the address asked for
  std::size_t size;     // bytes from there to the end of the run
  bool committed;       // backed by memory
  bool accessible;      // neither no-access nor a guard page
  bool executable;      // any of the execute protections
};

// Describes the run of pages around `address`. A free run is not committed. False if the system has no answer
// (`address` is beyond the user's range); `region` is then unchanged. Any thread.
[[nodiscard]] bool QueryPages(std::uintptr_t address, PageRegion& region) noexcept;

enum class Protection { NoAccess, Read, ReadWrite, ReadExecute, ReadWriteExecute };

// A protection in the system's own number, for putting back exactly what was there.
using NativeProtection = std::uint32_t;

// Gives the pages that hold any of the `size` bytes at `address` the protection `wanted`; `previous` receives what the
// first of them had. False when there are none, they are not all mapped, or the system refuses; `previous` is then
// unspecified. Any thread.
[[nodiscard]] bool Protect(std::uintptr_t address, std::size_t size, Protection wanted,
                           NativeProtection& previous) noexcept;

// Restores a protection that `Protect` returned, for the pages that hold any of the `size` bytes at `address`. Any
// thread.
bool Reprotect(std::uintptr_t address, std::size_t size, NativeProtection protection) noexcept;

// Flushes the instruction cache, so that code written to these bytes runs from now on. Any thread.
void FlushCode(std::uintptr_t address, std::size_t size) noexcept;

// Address of the image of the process's main executable (its PE header); 0 when there is none. On Linux the host
// publishes its image in the exported variable `duskhollow_main_module`. Any thread.
std::uintptr_t MainModule() noexcept;

}  // namespace platform
