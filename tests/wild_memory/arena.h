// Pages that come and go while others use them. No other memory ever comes to lie where one has been.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

inline void* At(std::uintptr_t address) {
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr): addresses are numbers here
}

class Arena {
 public:
  // All pages are there, readable, writable and full of zeros. Ends the program when there is no room for them.
  explicit Arena(std::size_t pages);
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  [[nodiscard]] std::size_t Pages() const { return count; }
  [[nodiscard]] std::uintptr_t Page(std::size_t index) const { return first + index * platform::kPageSize; }

  // One thread per page at a time.
  void Unmap(std::size_t index);
  void Map(std::size_t index);  // readable and writable, full of zeros
  void Protect(std::size_t index, platform::Protection protection);
  // Faults at the first touch, where the system has such pages; else at every touch.
  void Guard(std::size_t index);

 private:
  std::uintptr_t first;
  std::size_t count;
};
