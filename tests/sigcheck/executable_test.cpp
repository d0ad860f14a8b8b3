#include <gtest/gtest.h>

#include <cstring>

#include "tests/sigcheck/host_build.h"
#include "tools/sigcheck/text.h"

namespace {

using sigcheck::Hex;
using sigcheck::PeFile;

const std::vector<pe::SectionRow> kRows{
    {".text", 0x1000, 0x1234, 0x1234, pe::kCode},
    {".data", 0x3000, 0x5000, 0x10, pe::kData},
    {".bss", 0x8000, 0x2000, 0, pe::kData},
};

constexpr std::size_t kText = pe::kSectionTable;
constexpr std::size_t kData = kText + 40;
constexpr std::size_t kBss = kData + 40;

// A good file with `width` bytes of the number at an offset.
std::vector<std::uint8_t> BuildWith(std::size_t offset, std::uint64_t number, std::size_t width) {
  std::vector<std::uint8_t> bytes = pe::Build(kRows);
  std::memcpy(&bytes[offset], &number, width);
  return bytes;
}

// A line for each section: what it is in memory, what the file has of it, and who may do what there.
std::string SectionsOf(const std::vector<std::uint8_t>& bytes) {
  const auto read = PeFile::Read(bytes);
  std::string text;
  for (const sigcheck::Section& section : std::get<PeFile>(read).Sections()) {
    text += section.name + ' ' + Hex(section.rva) + '+' + Hex(section.size) + " from " + Hex(section.fileOffset) + '+' +
            Hex(section.storedSize) + (section.readable ? " r" : " -") + (section.writable ? 'w' : '-') +
            (section.executable ? "x\n" : "-\n");
  }
  return text;
}

TEST(PeFile, TellsTheSectionsAsTheSystemTakesThem) {
  const struct {
    const char* what;
    std::size_t offset;
    std::uint64_t number;
    std::size_t width;
    const char* line;
  } cases[] = {
      {"as it was built", 0, 0x5A4D, 2,
       ".text 0x1000+0x2000 from 0x400+0x1400 r-x\n.data 0x3000+0x5000 from 0x1800+0x200 rw-\n"
       ".bss 0x8000+0x2000 from 0x0+0x0 rw-\n"},
      {"no size in memory", kText + 0x08, 0, 4, ".text 0x1000+0x2000 from 0x400+0x1400 r-x\n"},
      {"more stored than its last page holds", kText + 0x08, 0x10, 4, ".text 0x1000+0x1000 from 0x400+0x1000 r-x\n"},
      {"a place for no bytes", kBss + 0x14, 0xFFFFFFFF, 4, ".bss 0x8000+0x2000 from 0x0+0x0 rw-\n"},
      {"an odd name", kText, 0x363534330AFF1F7F, 8, "????3456 0x1000+0x2000"},
  };
  for (const auto& each : cases) {
    const std::string sections = SectionsOf(BuildWith(each.offset, each.number, each.width));
    EXPECT_NE(sections.find(each.line), std::string::npos) << each.what << ":\n" << sections;
  }
  EXPECT_EQ(SectionsOf(pe::Build({})), "");
}

TEST(PeFile, RefusesHeadersThatLie) {
  const struct {
    std::size_t offset;
    std::uint64_t number;
    std::size_t width;
    const char* reason;
  } cases[] = {
      {0x00, 0x5A4E, 2, "does not begin with \"MZ\""},
      {0x3C, 0x7FFFFFFF, 4, "PE header should be at 0x7FFFFFFF"},
      {0x3C, 0xFFFFFFFF, 4, "PE header should be at 0xFFFFFFFF"},
      {0x3C, 0x84, 4, "no \"PE\" at 0x84"},
      {pe::kNtHeaders + 0x04, 0x14C, 2, "32-bit"},
      {pe::kNtHeaders + 0x04, 0xAA64, 2, "another processor (machine 0xAA64)"},
      {pe::kNtHeaders + 0x06, 0xFFFF, 2, "table of its 65535 sections"},
      {pe::kNtHeaders + 0x06, 20, 2, "table of its 20 sections"},
      {pe::kNtHeaders + 0x14, 0x6F, 2, "optional header has only 111 bytes"},
      {pe::kNtHeaders + 0x14, 0xFFFF, 2, "ends inside its optional header"},
      {pe::kNtHeaders + 0x18, 0x10B, 2, "not a PE32+"},
      {pe::kNtHeaders + 0x38, 0x200, 4, "alignment 0x200"},
      {pe::kNtHeaders + 0x38, 0, 4, "alignment 0x0"},
      {pe::kNtHeaders + 0x50, 0xFFFFFFFF, 4, "an image of 0xFFFFFFFF bytes"},
      {pe::kNtHeaders + 0x50, 0x9000, 4, "section \".bss\" at 0x8000 with 0x2000 bytes leaves the image"},
      {pe::kNtHeaders + 0x50, 0x3FF, 4, "headers of 0x400 bytes"},
      {pe::kNtHeaders + 0x54, 0xFFFFFFFF, 4, "headers of 0xFFFFFFFF bytes"},
      {pe::kNtHeaders + 0x54, pe::kSectionTable + 100, 4, "table of its 3 sections"},
      {kText + 0x0C, 0x1001, 4, "section \".text\" is at 0x1001"},
      {kText + 0x0C, 0x0, 4, "section \".text\" is at 0x0"},
      {kText + 0x08, 0x2001, 4, "section \".data\" is at 0x3000"},
      {kText + 0x08, 0xFFFFFFFF, 4, "leaves the image"},
      {kData + 0x0C, 0xFFFFF000, 4, "leaves the image"},
      {kText + 0x10, 0xFFFFFFFF, 4, "truncated: section \".text\" should have 0xFFFFFFFF bytes at 0x400"},
      {kText + 0x14, 0xFFFFFE00, 4, "truncated: section \".text\""},
      {kText + 0x14, 0x401, 4, "no multiple of 512"},
  };
  for (const auto& each : cases) {
    const std::string refusal = pe::Refusal(BuildWith(each.offset, each.number, each.width));
    EXPECT_NE(refusal.find(each.reason), std::string::npos) << each.reason << ": " << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
  }
}

TEST(PeFile, RefusesAFileCutAtAnyLength) {
  const std::vector<std::uint8_t> whole = pe::Build(kRows);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    ASSERT_NE(pe::Refusal({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)}), "") << size;
  }
}

TEST(MappedImage, JoinsNeighbouringCodeOfOneProtection) {
  constexpr std::uint32_t kWritableCode = pe::kCode | 0x80000000;
  const sigcheck::MappedImage image = pe::Map(pe::Build({{"a", 0x1000, 0x1800, 1, pe::kCode},
                                                         {"b", 0x3000, 0x1000, 1, pe::kCode},
                                                         {"c", 0x4000, 0x1000, 1, kWritableCode},
                                                         {"d", 0x5000, 0x1000, 1, pe::kConstants},
                                                         {"e", 0x6000, 0x1000, 1, pe::kCode},
                                                         {"f", 0x8000, 0x1000, 1, pe::kCode}}));
  std::string regions;
  for (const sigcheck::CodeRegion& region : image.CodeRegions()) {
    regions += Hex(region.rva) + '+' + Hex(region.bytes.size()) + ' ';
  }
  EXPECT_EQ(regions, "0x1000+0x3000 0x4000+0x1000 0x6000+0x1000 0x8000+0x1000 ");
}

}  // namespace
