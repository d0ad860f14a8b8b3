// Access to memory that may be unmapped: copies and calls that survive a fault, page protection, and the host's image.
// On Linux, signal handlers catch these faults. They are installed before the first guarded access and pass all other
// faults to the previous handlers. Handlers that the host installs later must also pass on faults that are not theirs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr std::size_t kPageSize = 4096;

// Copies `size` bytes from `source` to `destination`. Either may be unmapped or protected, or become so during the
// copy. Returns false if a fault ended the copy; some of the bytes may then have been copied. Size 0 succeeds without
// touching any memory. Any thread.
[[nodiscard]] bool GuardedCopy(void* destination, const void* source, std::size_t size) noexcept;

// Calls `function` with the 64-bit Windows calling convention and four arguments. A function with fewer parameters
// ignores the rest. Returns true if the function returned, false if it faulted or threw. The function's own result is
// dropped. docs/decisions/0001 lists the faults that can't be survived. Any thread.
[[nodiscard]] bool GuardedCall(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) noexcept;

// Returns true if `address` is inside a function in the system's table of functions, but not at its first byte. False
// for code without an entry, for example small functions without a frame. Always false on Linux, which has no such
// table. Any thread.
[[nodiscard]] bool IsMidFunction(std::uintptr_t address) noexcept;

// A run of pages with the same state.
struct PageRegion {
  std::uintptr_t base;  // start of the page that contains the queried address
  std::size_t size;     // bytes from there to the end of the run
  bool committed;       // backed by memory
  bool accessible;      // committed, and neither no-access nor a guard page
  bool executable;      // committed, with any execute protection
};

// Describes the run of pages that starts with the page of `address`. Free pages count as not committed. False, with
// `region` unchanged, if the system can't answer, for example if `address` is beyond the user range. Any thread.
[[nodiscard]] bool QueryPages(std::uintptr_t address, PageRegion& region) noexcept;

enum class Protection { NoAccess, Read, ReadWrite, ReadExecute, ReadWriteExecute };

// A page protection as the system's own number, so that it can be restored exactly.
using NativeProtection = std::uint32_t;

// Sets the protection of every page that contains any of the `size` bytes at `address`. `previous` receives the old
// protection of the first page. False, with `previous` unspecified, if `size` is 0, a page is not mapped or the system
// refuses. Any thread.
[[nodiscard]] bool Protect(std::uintptr_t address, std::size_t size, Protection wanted,
                           NativeProtection& previous) noexcept;

// Sets every page that contains any of the `size` bytes at `address` to a protection that `Protect` returned. False if
// `size` is 0 or the system refuses. Any thread.
bool Reprotect(std::uintptr_t address, std::size_t size, NativeProtection protection) noexcept;

// Flushes the instruction cache, so that code just written to these bytes takes effect. Any thread.
void FlushCode(std::uintptr_t address, std::size_t size) noexcept;

// Returns the address of the main executable's image (its PE header), or 0 if it is not known. On Linux the host
// publishes the address in the exported variable `duskhollow_main_module`. Any thread.
std::uintptr_t MainModule() noexcept;

}  // namespace platform
