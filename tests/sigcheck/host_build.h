// Builds a host file: a small 64-bit Windows executable that contains every signature once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/game_link.h"
#include "tools/sigcheck/signature_list.h"

class HostBuild {
 public:
  static constexpr std::uint32_t kText = 0x1000, kData = 0x5000;               // RVAs
  static constexpr std::uint32_t kCode = 0x60000020, kVariables = 0xC0000040;  // section flags
  // Offsets in the file.
  static constexpr std::uint32_t kNtHeaders = 0x80;
  static constexpr std::uint32_t kSectionTable = kNtHeaders + 0x108;
  static constexpr std::uint32_t kHeadersSize = 0x400;

  HostBuild() {
    for (const sigcheck::SignatureEntry& row : sigcheck::AllSignatures()) {
      Plant(row.name, RvaOf(row), kData + 8 * IndexOf(row));
    }
  }

  // Adds a signature at `rva`. If the signature leads to a variable, the variable is at `variable`.
  HostBuild& Plant(std::string_view name, std::uint32_t rva, std::uint32_t variable = kData) {
    const sigcheck::SignatureEntry& row = RowOf(name);
    std::copy_n(row.signature.bytes.begin(), row.signature.length, &image.at(rva));
    if (row.target == sigcheck::Target::Variable) {
      const auto end = rva + static_cast<std::uint32_t>(row.resolution.length);
      Put(rva + static_cast<std::uint32_t>(row.resolution.displacementOffset), variable - end);
    }
    return *this;
  }

  // Changes one byte of a signature that the constructor added.
  HostBuild& Damage(std::string_view name, std::uint32_t byte = 0) { return Change(RvaOf(RowOf(name)) + byte); }
  HostBuild& Change(std::uint32_t rva) {
    image.at(rva) ^= 1;
    return *this;
  }

  // Adds an entry to the function table. A chained entry describes a later part of another function.
  HostBuild& AddFunction(std::uint32_t begin, std::uint32_t end, bool chained = false) {
    constexpr std::uint32_t kUnwinding = kFunctions + 0x800;
    Put(kUnwinding, 1).Put(kUnwinding + 4, 1 | 4 << 3);
    const std::uint32_t entry = kFunctions + functionsSize;
    functionsSize += 12;
    return Put(entry, begin).Put(entry + 4, end).Put(entry + 8, kUnwinding + (chained ? 4 : 0));
  }

  // Adds sections at the fixed item offsets. The item reference leads to `variable` and is in a section with `flags`.
  HostBuild& AddLegacyItems(std::uint32_t variable, std::uint32_t flags) {
    constexpr auto kFunction = static_cast<std::uint32_t>(game::kLegacyItemFunction);
    constexpr auto kReference = static_cast<std::uint32_t>(game::kLegacyItemReference);
    sections.push_back({".items", kFunction & ~0xFFFU, 0x1000, 0x1000, kCode});
    sections.push_back({".items", kReference & ~0xFFFU, 0x1000, 0x1000, flags});
    image.resize(sections.back().rva + 0x1000, 0x90);
    return Put(kReference, variable - kReference - 4);
  }

  std::vector<std::uint8_t> File() const {
    std::vector<std::uint8_t> file(kHeadersSize);
    const auto put = [&file](std::uint32_t offset, std::uint32_t number) { std::memcpy(&file[offset], &number, 4); };
    put(0, 0x5A4D);
    put(0x3C, kNtHeaders);
    put(kNtHeaders, 0x4550);
    put(kNtHeaders + 0x04, 0x8664 | static_cast<std::uint32_t>(sections.size()) << 16);
    put(kNtHeaders + 0x14, 0xF0);
    put(kNtHeaders + 0x18, 0x20B);
    put(kNtHeaders + 0x38, 0x1000);
    put(kNtHeaders + 0x50, sections.back().rva + 0x1000);
    put(kNtHeaders + 0x54, kHeadersSize);
    put(kNtHeaders + 0x84, 16);
    put(kNtHeaders + 0xA0, kFunctions);
    put(kNtHeaders + 0xA4, functionsSize);
    std::uint32_t header = kSectionTable;
    for (const Section& section : sections) {
      std::ranges::copy(section.name, &file[header]);
      put(header + 0x08, section.size);
      put(header + 0x0C, section.rva);
      put(header + 0x10, section.stored);
      put(header + 0x14, section.stored == 0 ? 0 : static_cast<std::uint32_t>(file.size()));
      put(header + 0x24, section.flags);
      file.insert(file.end(), &image[section.rva], &image[section.rva] + section.stored);
      header += 40;
    }
    return file;
  }

 private:
  struct Section {
    std::string_view name;
    std::uint32_t rva, size, stored, flags;
  };
  static constexpr std::uint32_t kFunctions = 0x4000;

  static const sigcheck::SignatureEntry& RowOf(std::string_view name) {
    return *std::ranges::find(sigcheck::AllSignatures(), name, &sigcheck::SignatureEntry::name);
  }
  static std::uint32_t IndexOf(const sigcheck::SignatureEntry& row) {
    return static_cast<std::uint32_t>(&row - sigcheck::AllSignatures().data());
  }
  static std::uint32_t RvaOf(const sigcheck::SignatureEntry& row) { return kText + 0x100 * (1 + IndexOf(row)); }

  HostBuild& Put(std::uint32_t rva, std::uint32_t number) {
    std::memcpy(&image.at(rva), &number, sizeof number);
    return *this;
  }

  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(kData + 0x2000, 0x90);
  std::vector<Section> sections = {{".text", kText, 0xF41, 0x1000, kCode},
                                   {".text1", 0x2000, 0x1000, 0x1000, kCode},
                                   {".text2", 0x3000, 0x2000, 0x2000, kCode | 0x80000000},
                                   {".data", kData, 0xF00, 0xA00, kVariables},
                                   {".bss", kData + 0x1000, 0x1000, 0, kVariables}};
  std::uint32_t functionsSize = 0;
};
