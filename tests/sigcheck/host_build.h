// A build of the host on disk: code with every signature, and the data that it refers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tests/sigcheck/pe_builder.h"
#include "tools/sigcheck/wanted.h"

class HostBuild {
 public:
  static constexpr std::uint32_t kCode = 0x1000;
  static constexpr std::uint32_t kMoreCode = 0x3000;  // of another protection: a region of its own
  static constexpr std::uint32_t kData = 0x5000;

  // Every signature is in the code once.
  HostBuild();

  // Where the signature of this name lies, and what it leads to.
  static std::uint32_t PlaceOf(std::string_view name);
  static std::uint32_t TargetOf(std::string_view name);

  // Puts one more of it, leading to `target`, at an RVA inside the code or data; wildcards elsewhere are 0.
  void Plant(std::string_view name, std::uint32_t rva, std::uint32_t target);
  void Remove(std::string_view name);

  // The byte of the image at an RVA of the code or data.
  std::uint8_t& At(std::uint32_t rva);

  // Has the image reach to the fixed item offsets: a function, and in pages of these characteristics a reference that
  // leads to `target`.
  void AddLegacyItems(std::uint32_t target, std::uint32_t referencePages);

  std::vector<std::uint8_t> File() const;
  sigcheck::MappedImage Image() const { return pe::Map(File()); }

 private:
  void Put(std::uint32_t rva, std::span<const std::uint8_t> bytes);
  void PutDisplacement(std::uint32_t rva, std::int32_t displacement);

  std::vector<pe::SectionRow> sections;
};

// The row of this name.
const sigcheck::Wanted& WantedRow(std::string_view name);
