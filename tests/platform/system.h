// Test helpers that depend on the system: mapping, unmapping and protecting pages, and loading and unloading a library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/memory.h"

// A run of new pages: readable, writable and zeroed. Nothing else is mapped where a page was removed. If pages can't be
// mapped or SetProtection fails, the program aborts. Only one thread at a time may change a page.
class Pages {
 public:
  explicit Pages(std::size_t pages);
  ~Pages();
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;

  std::size_t Count() const { return count; }
  // The first byte of page `index`, or the end of the last page if `index` is Count().
  unsigned char* At(std::size_t index) const { return first + index * platform::kPageSize; }
  std::uintptr_t AddressOf(std::size_t index) const { return reinterpret_cast<std::uintptr_t>(At(index)); }
  std::span<unsigned char> Bytes() const { return {first, At(count)}; }

  // Unmaps the page.
  void Remove(std::size_t index) const;
  // Maps the page again: readable, writable and zeroed.
  void Renew(std::size_t index) const;
  // Sets the protection of `run` pages, starting with page `index`.
  void SetProtection(std::size_t index, platform::Protection protection, std::size_t run = 1) const;
  // Turns the page into one that faults in the system's own way. On Windows it is a guard page, at which a thread's
  // stack would grow. On Linux it is beyond the end of its file, so that an access raises SIGBUS instead of SIGSEGV.
  void MakeSpecial(std::size_t index) const;

 private:
  unsigned char* first;
  std::size_t count;
};

inline void* PointerTo(std::uintptr_t address) {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): the purpose of the function
}

// Loads and unloads the library in `file`. Aborts the program on failure. Any thread.
void LoadAndUnload(const std::filesystem::path& file);
