#include "tools/sigcheck/mapped_image.h"

#include <gtest/gtest.h>

#include "tests/sigcheck/pe_builder.h"

namespace {

using sigcheck::CodeRegion;
using sigcheck::MappedImage;

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t byte) {
  return std::vector<std::uint8_t>(size, byte);
}

TEST(MappedImage, PutsEachSectionAtItsAddress) {
  const MappedImage image = pe::Map(pe::Build({{".text", 0x1000, 0x1000, Filled(0x200, 0xAA), pe::kCode},
                                               {".data", 0x4000, 0x2000, Filled(0x400, 0xBB), pe::kData}}));
  ASSERT_EQ(image.Bytes().size(), 0x6000U);
  const struct {
    std::int64_t rva;
    const char* section;
    std::uint8_t byte;
    std::optional<std::uint32_t> fileOffset;
    bool accessible;
  } cases[] = {
      {0x0, "", 'M', 0x0, true},
      {0x3FF, "", 0x00, 0x3FF, true},
      {0x400, "", 0x00, std::nullopt, false},
      {0x1000, ".text", 0xAA, 0x400, true},
      {0x11FF, ".text", 0xAA, 0x5FF, true},
      {0x1200, ".text", 0x00, std::nullopt, true},
      {0x1FFF, ".text", 0x00, std::nullopt, true},
      {0x2000, "", 0x00, std::nullopt, false},
      {0x4000, ".data", 0xBB, 0x600, true},
      {0x43FF, ".data", 0xBB, 0x9FF, true},
      {0x5FFF, ".data", 0x00, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rva);
    const sigcheck::Section* section = image.SectionAt(c.rva);
    EXPECT_EQ(section == nullptr ? "" : section->name, c.section);
    EXPECT_EQ(image.Bytes()[static_cast<std::size_t>(c.rva)], c.byte);
    EXPECT_EQ(image.FileOffsetOf(c.rva), c.fileOffset);
    EXPECT_EQ(image.IsAccessible(c.rva), c.accessible);
  }
  EXPECT_EQ(image.NumberAt(0x43FE), 0xBBBB);
  EXPECT_EQ(image.NumberAt(0x5FFC), 0);
  for (const std::int64_t outside : {std::int64_t{-1}, std::int64_t{0x5FFD}, INT64_MIN, INT64_MAX}) {
    EXPECT_EQ(image.NumberAt(outside), std::nullopt) << outside;
    if (outside != 0x5FFD) {
      EXPECT_EQ(image.SectionAt(outside), nullptr) << outside;
      EXPECT_EQ(image.FileOffsetOf(outside), std::nullopt) << outside;
    }
  }
}

TEST(MappedImage, JoinsNeighbouringCodeOfOneProtection) {
  constexpr std::uint32_t kWritableCode = pe::kCode | 0x80000000;
  const MappedImage image = pe::Map(pe::Build({{"a", 0x1000, 0x1800, Filled(0x200, 1), pe::kCode},
                                               {"b", 0x3000, 0x1000, Filled(0x200, 2), pe::kCode},
                                               {"c", 0x4000, 0x1000, Filled(0x200, 3), kWritableCode},
                                               {"d", 0x5000, 0x1000, Filled(0x200, 4), pe::kConstants},
                                               {"e", 0x6000, 0x1000, Filled(0x200, 5), pe::kCode},
                                               {"f", 0x8000, 0x1000, Filled(0x200, 6), pe::kCode}}));
  const std::vector<CodeRegion> regions = image.CodeRegions();
  const struct {
    std::uint32_t rva;
    std::size_t size;
    std::uint8_t first;
  } expected[] = {{0x1000, 0x3000, 1}, {0x4000, 0x1000, 3}, {0x6000, 0x1000, 5}, {0x8000, 0x1000, 6}};
  ASSERT_EQ(regions.size(), std::size(expected));
  for (std::size_t i = 0; i < regions.size(); ++i) {
    EXPECT_EQ(regions[i].rva, expected[i].rva);
    EXPECT_EQ(regions[i].bytes.size(), expected[i].size);
    EXPECT_EQ(regions[i].bytes[0], expected[i].first);
  }
}

}  // namespace
