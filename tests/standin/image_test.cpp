#include "standin/duskhollow/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "game/module_image.h"
#include "game/signature_scan.h"
#include "game/signatures.h"
#include "platform/memory.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/host_calls.h"

namespace standin {
namespace {

class Image : public testing::Test {
 protected:
  static void Lay(ItemVariant variant) { ASSERT_TRUE(image::Lay(variant, &host_calls::Warp, &host_calls::Grant)); }
  void SetUp() override {
    Lay(ItemVariant::Tga);
    host_calls::Take();
  }
  void TearDown() override { host_calls::Take(); }
};

game::ModuleRange Range() {
  game::ModuleRange range;
  EXPECT_TRUE(game::main_module(range));
  return range;
}

// How often a signature occurs in the executable pages of this program and its image, and where first.
struct Found {
  int count = 0;
  game::HostAddress first = 0;
};

Found FindAll(const game::Signature& signature) {
  Found found;
  const game::ModuleRange image = Range();
  game::ModuleRange left = image;
  while (const game::HostAddress hit = game::scan(left, signature.bytes.data(), signature.mask.data())) {
    found.first = found.count++ == 0 ? hit : found.first;
    left.base = hit + 1;
    left.size = static_cast<std::uint32_t>(image.base + image.size - left.base);
  }
  return found;
}

game::HostAddress Resolve(game::HostAddress hit, const game::Resolution& resolution) {
  return resolution.kind == game::Resolution::Kind::Offset
             ? hit + static_cast<game::HostAddress>(std::int64_t{resolution.length})
             : game::resolve_rip(hit, static_cast<std::uint32_t>(resolution.displacementOffset),
                                 static_cast<std::uint32_t>(resolution.length));
}

game::HostAddress AddressOfCell(std::string_view name) {
  const Statics& cells = image::Cells();
  const std::pair<std::string_view, const void*> kCells[] = {
      {"wcm", &cells.wcm}, {"gdm", &cells.gdm},     {"gm", &cells.gm},
      {"efm", &cells.efm}, {"lem", &cells.lem},     {"fa", &cells.fa},
      {"csr", &cells.csr}, {"cdf", cells.switches}, {"itemref", &cells.itemManager}};
  for (const auto& [cell, address] : kCells) {
    if (cell == name) {
      return AddressOf(address);
    }
  }
  return 0;
}

TEST_F(Image, HasEachSignatureOnceLeadingToItsVariable) {
  const auto expect = [](const game::SignatureRow& row) {
    const Found found = FindAll(row.signature);
    ASSERT_EQ(found.count, 1) << row.name;
    if (row.resolution.kind == game::Resolution::Kind::RipRelative) {
      EXPECT_EQ(Resolve(found.first, row.resolution), AddressOfCell(row.name)) << row.name;
    }
  };
  for (const game::SignatureRow& row : game::kSignatures) {
    expect(row);
  }
  expect(game::kItemFunction);
  expect(game::kItemReference);
  const Found patch = FindAll(game::kHiddenPatch);
  ASSERT_EQ(patch.count, 1);
  EXPECT_EQ(patch.first, AddressOf(image::PatchedJump().data()));
}

TEST_F(Image, KeepsItsVariablesOutOfExecutablePagesAndTheRestOutOfReach) {
  platform::PageRegion region;
  ASSERT_TRUE(platform::QueryPages(AddressOf(&image::Cells()), region));
  EXPECT_TRUE(region.accessible && !region.executable);
  ASSERT_TRUE(platform::QueryPages(image::UnreadableAddress(), region));
  EXPECT_FALSE(region.accessible);
  constexpr std::uint64_t kSize = 16ULL << 20;
  EXPECT_GE(region.base + region.size, image::UnreadableAddress() + kSize);
  EXPECT_EQ(AddressOf(&image::Cells().cameraRoot), Range().base + 0x3D66198);
}

TEST_F(Image, CallsTheFunctionsBehindItsEntries) {
  for (const ItemVariant variant : {ItemVariant::Tga, ItemVariant::Legacy}) {
    Lay(variant);
    const auto& warp = game::kSignatures[8];
    ASSERT_EQ(warp.name, "warp");
    const game::HostAddress warpEntry = Resolve(FindAll(warp.signature).first, warp.resolution);
    const game::HostAddress grantEntry =
        variant == ItemVariant::Legacy
            ? Range().base + game::kLegacyItemFunction
            : Resolve(FindAll(game::kItemFunction.signature).first, game::kItemFunction.resolution);
    const std::int32_t record[] = {1, 0x4000012C, 5, -1, -7};
    std::array<std::byte, 64> result{};
    const auto minusOne = static_cast<std::uint64_t>(-1);
    EXPECT_TRUE(platform::GuardedCall(warpEntry, {11, 12, minusOne, 0}));
    EXPECT_TRUE(platform::GuardedCall(grantEntry, {0x10000, AddressOf(record), AddressOf(result.data()), 3}));
    const auto calls = host_calls::Take();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_TRUE(calls[0].isWarp);
    EXPECT_EQ(calls[0].argument, -1);
    EXPECT_EQ(calls[0].context[0], 11U);
    EXPECT_EQ(calls[0].context[1], 12U);
    EXPECT_FALSE(calls[1].isWarp);
    EXPECT_EQ(calls[1].context[0], 0x10000U);
    EXPECT_EQ(calls[1].context[1], 3U);
    EXPECT_EQ(calls[1].itemId, 0x4000012CU);
    EXPECT_EQ(calls[1].quantity, 5U);
    EXPECT_EQ(calls[1].third, -1);
    EXPECT_EQ(calls[1].fourth, -7);

    image::MakeHostFunctionsFault(true);
    EXPECT_FALSE(platform::GuardedCall(warpEntry, {11, 12, 13, 0}));
    EXPECT_FALSE(platform::GuardedCall(grantEntry, {1, AddressOf(record), AddressOf(result.data()), 3}));
    EXPECT_TRUE(host_calls::Take().empty());
    image::MakeHostFunctionsFault(false);
    EXPECT_TRUE(platform::GuardedCall(warpEntry, {11, 12, 13, 0}));
    EXPECT_EQ(host_calls::Take().size(), 1U);
  }
}

TEST_F(Image, ShowsTheLegacyOffsetsInThatVariantOnly) {
  const game::HostAddress reference = Range().base + game::kLegacyItemReference;
  std::uint8_t byte;
  EXPECT_FALSE(game::read_value(Range().base + game::kLegacyItemFunction, byte));
  EXPECT_FALSE(game::read_value(reference, byte));
  Lay(ItemVariant::Legacy);
  EXPECT_TRUE(game::read_value(Range().base + game::kLegacyItemFunction, byte));
  std::int32_t displacement = 0;
  ASSERT_TRUE(game::read_value(reference, displacement));
  EXPECT_EQ(reference + 4 + static_cast<game::HostAddress>(std::int64_t{displacement}),
            AddressOf(&image::Cells().itemManager));
  Lay(ItemVariant::Tga);
  EXPECT_FALSE(game::read_value(reference, byte));
}

TEST_F(Image, LosesASignatureWhileItIsRemovedOrTheImageIsWithdrawn) {
  const game::Signature& gdm = game::kSignatures[1].signature;
  ASSERT_EQ(game::kSignatures[1].name, "gdm");
  const game::ModuleRange range = Range();
  const auto shows = [&](const game::Signature& signature) {
    return game::scan(range, signature.bytes.data(), signature.mask.data()) != 0;
  };
  EXPECT_TRUE(image::Remove("gdm"));
  EXPECT_FALSE(shows(gdm));
  EXPECT_TRUE(shows(game::kHiddenPatch));
  image::Withdraw();
  EXPECT_FALSE(shows(game::kHiddenPatch));
  EXPECT_TRUE(image::Plant("gdm"));
  EXPECT_FALSE(shows(gdm)) << "the image is not there yet";
  image::Unpack();
  EXPECT_TRUE(shows(gdm));
  EXPECT_TRUE(shows(game::kHiddenPatch));
  EXPECT_EQ(Range().base, range.base);
  EXPECT_FALSE(image::Plant("nothing"));
  EXPECT_FALSE(image::Remove(""));
}

TEST_F(Image, NamesItsSignatures) {
  ASSERT_EQ(image::SignatureNames().size(), std::size(game::kSignatures) + 3);
  for (const std::string_view name : image::SignatureNames()) {
    EXPECT_TRUE(image::Remove(name)) << name;
  }
  EXPECT_EQ(FindAll(game::kItemFunction.signature).count + FindAll(game::kHiddenPatch).count, 0);
}

}  // namespace
}  // namespace standin
