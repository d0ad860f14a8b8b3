// An executable's image as the system would load it, but in ordinary memory and never run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/sigcheck/pe_file.h"

namespace sigcheck {

// Executable pages that the system would report as one region.
struct CodeRegion {
  std::uint32_t rva;
  std::span<const std::uint8_t> bytes;
};

class MappedImage {
 public:
  // Allocates ImageSize() bytes. The file is not needed afterwards.
  explicit MappedImage(const PeFile& file);

  // In the functions below, `rva` is an offset from the image's base. It may be any number.
  [[nodiscard]] const Section* SectionAt(std::int64_t rva) const noexcept;              // null: in no section
  [[nodiscard]] bool IsAccessible(std::int64_t rva) const noexcept;                     // true: a read would succeed
  [[nodiscard]] std::optional<std::int32_t> NumberAt(std::int64_t rva) const noexcept;  // empty: outside the image
  [[nodiscard]] std::optional<std::uint32_t> FileOffsetOf(std::int64_t rva) const noexcept;  // empty: not in the file

  // True if `rva` is inside a function of the function table, but not at its first byte. False for code without an
  // entry in the table.
  [[nodiscard]] bool IsMidFunction(std::int64_t rva) const noexcept;

  [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept { return bytes; }
  [[nodiscard]] const std::vector<Section>& Sections() const noexcept { return sections; }

  // Returns the executable regions in ascending order. Adjacent sections with the same protection form one region, as
  // the system reports them.
  [[nodiscard]] std::vector<CodeRegion> CodeRegions() const;

 private:
  std::vector<std::uint8_t> bytes;
  std::uint32_t headersSize;
  std::vector<Section> sections;
  Range functionTable;
};

}  // namespace sigcheck
