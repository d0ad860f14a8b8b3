#include "tools/sigcheck/mapped_image.h"

#include <algorithm>
#include <cstring>

namespace sigcheck {

MappedImage::MappedImage(const PeFile& file)
    : bytes(file.ImageSize()),
      headersSize(file.HeadersSize()),
      sections(file.Sections()),
      functionTable(file.FunctionTable()) {
  const std::span<const std::uint8_t> stored = file.Bytes();
  std::ranges::copy(stored.first(headersSize), bytes.begin());
  for (const Section& section : sections) {
    std::ranges::copy(stored.subspan(section.fileOffset, section.storedSize), bytes.begin() + section.rva);
  }
}

const Section* MappedImage::SectionAt(std::int64_t rva) const noexcept {
  const auto section = std::ranges::find_if(sections, [rva](const Section& candidate) {
    return rva >= candidate.rva && rva - candidate.rva < candidate.size;
  });
  return section == sections.end() ? nullptr : &*section;
}

bool MappedImage::IsAccessible(std::int64_t rva) const noexcept {
  if (const Section* section = SectionAt(rva)) {
    return section->readable || section->writable || section->executable;
  }
  return rva >= 0 && rva < headersSize;
}

std::optional<std::int32_t> MappedImage::NumberAt(std::int64_t rva) const noexcept {
  std::int32_t number;
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (rva < 0 || size < std::int64_t{sizeof number} || rva > size - std::int64_t{sizeof number}) {
    return std::nullopt;
  }
  std::memcpy(&number, &bytes[static_cast<std::size_t>(rva)], sizeof number);
  return number;
}

std::optional<std::uint32_t> MappedImage::FileOffsetOf(std::int64_t rva) const noexcept {
  if (const Section* section = SectionAt(rva)) {
    const auto into = static_cast<std::uint32_t>(rva - section->rva);
    return into < section->storedSize ? std::optional(section->fileOffset + into) : std::nullopt;
  }
  return rva >= 0 && rva < headersSize ? std::optional(static_cast<std::uint32_t>(rva)) : std::nullopt;
}

bool MappedImage::IsMidFunction(std::int64_t rva) const noexcept {
  constexpr std::uint32_t kEntrySize = 12;  // begin, end and unwind information, each an RVA
  for (std::uint32_t offset = 0; offset + kEntrySize <= functionTable.size; offset += kEntrySize) {
    const std::int64_t entry = std::int64_t{functionTable.rva} + offset;
    const auto begin = NumberAt(entry);
    const auto end = NumberAt(entry + 4);
    const auto unwinding = NumberAt(entry + 8);
    if (!begin || !end || !unwinding) {
      return false;
    }
    if (rva >= *begin && rva < *end) {
      // A function in several parts has an entry for each part. The entries of later parts are marked as chained.
      constexpr std::int32_t kChained = 4 << 3;
      const auto versionAndFlags = NumberAt(*unwinding);
      return rva != *begin || (versionAndFlags && (*versionAndFlags & kChained) != 0);
    }
  }
  return false;
}

std::vector<CodeRegion> MappedImage::CodeRegions() const {
  std::vector<CodeRegion> regions;
  const Section* previous = nullptr;
  for (const Section& section : sections) {
    if (section.executable && section.size != 0) {
      const bool continues = previous != nullptr && previous->rva + previous->size == section.rva &&
                             previous->readable == section.readable && previous->writable == section.writable;
      if (!continues) {
        regions.push_back({section.rva, {}});
      }
      CodeRegion& region = regions.back();
      const std::size_t size = section.rva + section.size - region.rva;
      region.bytes = std::span(bytes).subspan(region.rva, size);
      previous = &section;
    }
  }
  return regions;
}

}  // namespace sigcheck
