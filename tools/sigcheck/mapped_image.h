// The image of an executable as it would be in a process, but in ordinary memory and never run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/sigcheck/pe_file.h"

namespace sigcheck {

// Executable pages that the system reports as one region.
struct CodeRegion {
  std::uint32_t rva;
  std::span<const std::uint8_t> bytes;
};

class MappedImage {
 public:
  // Allocates ImageSize() bytes. The file is not needed afterwards.
  explicit MappedImage(const PeFile& file);

  // `rva` is an offset from the image's base and may be any number.
  [[nodiscard]] const Section* SectionAt(std::int64_t rva) const noexcept;              // null: in none
  [[nodiscard]] bool IsAccessible(std::int64_t rva) const noexcept;                     // a read would succeed
  [[nodiscard]] std::optional<std::int32_t> NumberAt(std::int64_t rva) const noexcept;  // none: not inside the image
  [[nodiscard]] std::optional<std::uint32_t> FileOffsetOf(std::int64_t rva) const noexcept;  // none: not in the file

  // True inside a function of the system's table, but not at its first byte. False for code without an entry.
  [[nodiscard]] bool IsMidFunction(std::int64_t rva) const noexcept;

  [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept { return bytes; }
  [[nodiscard]] const std::vector<Section>& Sections() const noexcept { return sections; }

  // By rising address. Adjacent sections with the same protection are one region, as the system reports them.
  [[nodiscard]] std::vector<CodeRegion> CodeRegions() const;

 private:
  std::vector<std::uint8_t> bytes;
  std::uint32_t headersSize;
  std::vector<Section> sections;
  Range functionTable;
};

}  // namespace sigcheck
