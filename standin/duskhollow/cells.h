// Accesses single values in the host's memory. They may be unaligned, and the bridge may change them at any time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace standin {

template <class T>
T Load(const std::byte* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void Store(std::byte* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

inline std::uint64_t AddressOf(const void* at) {
  return std::bit_cast<std::uint64_t>(at);
}

inline std::byte* BytesAt(std::uint64_t address) {
  return std::bit_cast<std::byte*>(address);
}

}  // namespace standin
