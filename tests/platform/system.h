// What tests need of a system beyond the platform's seam: real pages, and a library to load and unload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/memory.h"

// A run of readable and writable pages of its own, full of zeros.
class Pages {
 public:
  explicit Pages(std::size_t pages);
  ~Pages();
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;

  // First byte of page `index`; the index after the last page tells the end.
  unsigned char* At(std::size_t index) const { return first + index * platform::kPageSize; }
  std::uintptr_t AddressOf(std::size_t index) const { return reinterpret_cast<std::uintptr_t>(At(index)); }
  std::span<unsigned char> Bytes() const { return {first, At(count)}; }

  // Takes the page's memory away; its addresses stay free of anything else.
  void Remove(std::size_t index);

  // Of `run` pages from page `index` on.
  void SetProtection(std::size_t index, platform::Protection protection, std::size_t run = 1) const;

 private:
  unsigned char* first;
  std::size_t count;
};

// `address` as a pointer, whatever lies there.
void* PointerTo(std::uintptr_t address);

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::filesystem::path& file);
  void Unload();

 private:
  void* handle;
};
