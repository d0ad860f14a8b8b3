// What tests need beyond the platform layer: real pages, and a library to load and unload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/memory.h"

// A run of pages, readable, writable and zeroed. Their addresses are never reused. Any failure ends the program. One
// thread per page at a time.
class Pages {
 public:
  explicit Pages(std::size_t pages);
  ~Pages();
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;

  std::size_t Count() const { return count; }
  // First byte of page `index`; Count() gives the end.
  unsigned char* At(std::size_t index) const { return first + index * platform::kPageSize; }
  std::uintptr_t AddressOf(std::size_t index) const { return reinterpret_cast<std::uintptr_t>(At(index)); }
  std::span<unsigned char> Bytes() const { return {first, At(count)}; }

  // Unmaps the page.
  void Remove(std::size_t index) const;
  // Maps the page again, as at first.
  void Renew(std::size_t index) const;
  // Protects `run` pages from page `index` on.
  void SetProtection(std::size_t index, platform::Protection protection, std::size_t run = 1) const;
  // Makes the page fault on the first access where the system has guard pages, otherwise on every access.
  void Guard(std::size_t index) const;

 private:
  unsigned char* first;
  std::size_t count;
};

// `address` as a pointer.
inline void* PointerTo(std::uintptr_t address) {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): its purpose
}

// Loads the library in this file, and unloads it again; ends the program when that can't be done. Any thread.
void LoadAndUnload(const std::filesystem::path& file);
