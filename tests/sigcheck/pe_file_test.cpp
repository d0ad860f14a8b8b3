#include "tools/sigcheck/pe_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/sigcheck/pe_builder.h"

namespace {

using sigcheck::PeFile;
using sigcheck::Section;

const std::vector<pe::SectionRow> kRows{
    {".text", 0x1000, 0x1234, std::vector<std::uint8_t>(0x1234, 0x90), pe::kCode},
    {".data", 0x3000, 0x5000, std::vector<std::uint8_t>(0x10, 0x01), pe::kData},
    {".bss", 0x8000, 0x2000, {}, pe::kData},
};

constexpr std::size_t kText = pe::kSectionTable;
constexpr std::size_t kData = kText + 40;
constexpr std::size_t kBss = kData + 40;

// What holds of every file that is taken.
void ExpectSound(const PeFile& file) {
  EXPECT_LE(file.ImageSize(), PeFile::kMaxImageSize);
  EXPECT_LE(file.HeadersSize(), std::min<std::size_t>(file.Bytes().size(), file.ImageSize()));
  std::uint64_t end = file.HeadersSize();
  for (const Section& section : file.Sections()) {
    EXPECT_GE(section.rva, end);
    end = std::uint64_t{section.rva} + section.size;
    EXPECT_LE(section.storedSize, section.size);
    EXPECT_LE(std::uint64_t{section.fileOffset} + section.storedSize, file.Bytes().size());
  }
  EXPECT_LE(end, file.ImageSize());
}

TEST(PeFile, TellsTheSectionsOfAGoodFile) {
  const auto read = PeFile::Read(pe::Build(kRows));
  const auto& file = std::get<PeFile>(read);
  ExpectSound(file);
  EXPECT_EQ(file.ImageSize(), 0xA000U);
  ASSERT_EQ(file.Sections().size(), 3U);
  const Section& text = file.Sections()[0];
  EXPECT_EQ(text.name, ".text");
  EXPECT_EQ(text.rva, 0x1000U);
  EXPECT_EQ(text.size, 0x2000U);
  EXPECT_EQ(text.fileOffset, 0x400U);
  EXPECT_EQ(text.storedSize, 0x1400U);
  EXPECT_TRUE(text.executable && text.readable && !text.writable);
  const Section& data = file.Sections()[1];
  EXPECT_EQ(data.size, 0x5000U);
  EXPECT_EQ(data.storedSize, 0x200U);
  EXPECT_TRUE(data.writable && !data.executable);
  EXPECT_EQ(file.Sections()[2].storedSize, 0U);
}

TEST(PeFile, RefusesHeadersThatLie) {
  const struct {
    std::size_t offset;
    std::uint64_t number;
    int width;
    const char* reason;
  } cases[] = {
      {0x00, 0x5A4E, 2, "does not begin with \"MZ\""},
      {0x3C, 0x7FFFFFFF, 4, "PE header should be at 0x7FFFFFFF"},
      {0x3C, 0xFFFFFFFF, 4, "PE header should be at 0xFFFFFFFF"},
      {0x3C, 0x84, 4, "no \"PE\" at 0x84"},
      {pe::kNtHeaders, 0x454E, 4, "no \"PE\""},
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
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = pe::Build(kRows);
    std::memcpy(&bytes[c.offset], &c.number, static_cast<std::size_t>(c.width));
    const std::string refusal = pe::Refusal(bytes);
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << c.reason << ": " << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
  }
}

TEST(PeFile, TakesWhatTheSystemTakesToo) {
  std::vector<std::uint8_t> noVirtualSize = pe::Build(kRows);
  pe::Put(noVirtualSize, kText + 0x08, std::uint32_t{0});
  EXPECT_EQ(std::get<PeFile>(PeFile::Read(noVirtualSize)).Sections()[0].size, 0x2000U);

  // What is stored beyond the section's last page does not get into memory.
  std::vector<std::uint8_t> storesMore = pe::Build(kRows);
  pe::Put(storesMore, kText + 0x08, std::uint32_t{0x10});
  EXPECT_EQ(std::get<PeFile>(PeFile::Read(storesMore)).Sections()[0].storedSize, 0x1000U);

  // Without bytes the place does not matter.
  std::vector<std::uint8_t> placeOfNothing = pe::Build(kRows);
  pe::Put(placeOfNothing, kBss + 0x14, std::uint32_t{0xFFFFFFFF});
  EXPECT_EQ(std::get<PeFile>(PeFile::Read(placeOfNothing)).Sections()[2].fileOffset, 0U);

  std::vector<std::uint8_t> oddName = pe::Build(kRows);
  std::memcpy(&oddName[kText], "\x01\xFF\n12345", 8);
  EXPECT_EQ(std::get<PeFile>(PeFile::Read(oddName)).Sections()[0].name, "???12345");

  EXPECT_EQ(pe::Refusal(pe::Build({})), "");
}

TEST(PeFile, RefusesAFileCutAtAnyLength) {
  const std::vector<std::uint8_t> whole = pe::Build(kRows);
  ASSERT_EQ(pe::Refusal(whole), "");
  for (std::size_t size = 0; size < whole.size(); ++size) {
    ASSERT_NE(pe::Refusal({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)}), "") << size;
  }
}

TEST(PeFile, StaysSoundWhateverTheHeadersSay) {
  std::mt19937 random(1);
  constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x10, 0x7F, 0x80, 0xFE, 0xFF};
  int taken = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::uint8_t> bytes = pe::Build(kRows);
    for (int change = 0; change <= round % 3; ++change) {
      bytes[random() % (pe::kSectionTable + 120)] = kEdges[random() % std::size(kEdges)];
    }
    const auto read = PeFile::Read(bytes);
    if (const auto* file = std::get_if<PeFile>(&read)) {
      ++taken;
      ExpectSound(*file);
    }
  }
  EXPECT_GT(taken, 1000);
}

}  // namespace
