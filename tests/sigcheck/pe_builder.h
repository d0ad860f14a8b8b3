// Makes 64-bit Windows executables, good ones; a test damages them itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "tools/sigcheck/mapped_image.h"
#include "tools/sigcheck/pe_file.h"

namespace pe {

inline constexpr std::uint32_t kCode = 0x60000020;       // executable, readable
inline constexpr std::uint32_t kData = 0xC0000040;       // readable, writable
inline constexpr std::uint32_t kConstants = 0x40000040;  // readable

struct SectionRow {
  std::string name;
  std::uint32_t rva;
  std::uint32_t size;  // in memory
  std::vector<std::uint8_t> stored;
  std::uint32_t characteristics;
};

// Places in a built file.
inline constexpr std::size_t kNtHeaders = 0x80;
inline constexpr std::size_t kSectionTable = kNtHeaders + 0x18 + 0xF0;
inline constexpr std::uint32_t kHeadersSize = 0x400;  // the first stored section follows

// The image ends with its last section.
std::vector<std::uint8_t> Build(const std::vector<SectionRow>& sections);

template <class Number>
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, Number number) {
  std::memcpy(&bytes[offset], &number, sizeof number);
}

// The reason that the bytes can't be used for; empty when they can.
std::string Refusal(const std::vector<std::uint8_t>& bytes);

// What good bytes make.
sigcheck::MappedImage Map(const std::vector<std::uint8_t>& bytes);

}  // namespace pe
