// A 64-bit Windows executable. `Read` checks every field that it uses, except the function table's range.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace sigcheck {

// Why a file can't be used, as one human-readable line.
struct Unusable {
  std::string reason;
};

struct Section {
  std::string name;              // printable ASCII; other characters are replaced by "?"
  std::uint32_t rva = 0;         // from the image's base; a multiple of the page size
  std::uint32_t size = 0;        // bytes in memory
  std::uint32_t fileOffset = 0;  // of the stored bytes; 0 if the section stores no bytes
  std::uint32_t storedSize = 0;  // bytes that come from the file, at most `size`; the rest are zeros
  bool readable = false;
  bool writable = false;
  bool executable = false;
};

// A part of the image.
struct Range {
  std::uint32_t rva = 0;
  std::uint32_t size = 0;  // bytes
};

class PeFile {
 public:
  // The largest accepted image, far larger than any build of the host. Limits the allocation if a header is corrupt.
  static constexpr std::uint32_t kMaxImageSize = 1U << 30;

  // Accepts any bytes. If they are not a usable executable, returns the first reason found. Any thread.
  [[nodiscard]] static std::variant<PeFile, Unusable> Read(std::vector<std::uint8_t> bytes);

  [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept { return bytes; }

  // The image's size in memory, in bytes; at most kMaxImageSize. The image contains the headers and sections.
  [[nodiscard]] std::uint32_t ImageSize() const noexcept { return imageSize; }

  // The size of the headers, in bytes. They are at the start of both the file and the image.
  [[nodiscard]] std::uint32_t HeadersSize() const noexcept { return headersSize; }

  // Sorted by address. Sections overlap neither each other nor the headers.
  [[nodiscard]] const std::vector<Section>& Sections() const noexcept { return sections; }

  // The range of the function table, as the header gives it, unchecked. Empty if the file has none.
  [[nodiscard]] Range FunctionTable() const noexcept { return functionTable; }

 private:
  friend class PeReader;

  std::vector<std::uint8_t> bytes;
  std::uint32_t imageSize = 0;
  std::uint32_t headersSize = 0;
  std::vector<Section> sections;
  Range functionTable;
};

}  // namespace sigcheck
