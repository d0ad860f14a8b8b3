#include "game/game_link.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/module_image.h"
#include "game/signatures.h"
#include "platform/memory.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

extern "C" std::uintptr_t duskhollow_main_module;

// The linker replaces platform::QueryPages with WrappedQueryPages.
bool RealQueryPages(std::uintptr_t address, platform::PageRegion& region) noexcept __asm__("__real_" QUERY_PAGES);
bool WrappedQueryPages(std::uintptr_t address, platform::PageRegion& region) noexcept __asm__("__wrap_" QUERY_PAGES);

namespace {

using game::HostAddress;
using game::HostGlobals;
namespace image = standin::image;

// If set, called before a search queries the region at `address`.
std::function<void(std::uintptr_t address)> onNextRegion;

std::string SummaryLine(const HostGlobals& found) {
  return fmt::format(
      "[INFO] game::init: wcm={:X} gdm={:X} gm={:X} efm={:X} lem={:X} fa={:X} cdf={:X} csr={:X} warp={:X} "
      "item={:X}({})",
      found.wcm, found.gdm, found.gm, found.efm, found.lem, found.fa, found.cdf, found.csr, found.warp, found.item,
      found.itemIsLegacy ? "legacy" : "tga");
}

class GameLink : public LinkedHost {
 protected:
  bool InitAfresh() {
    game::forget_link();
    return game::init();
  }

  void SetReadable(HostAddress offset, bool readable) const {
    using platform::Protection;
    platform::NativeProtection previous;
    ASSERT_TRUE(
        platform::Protect(all.moduleBase + offset, 1, readable ? Protection::Read : Protection::NoAccess, previous));
  }

  const HostGlobals all = game::host_globals();
};

// A call's displacement changes with every build, so signatures must mask it.
TEST(Signatures, MaskTheDisplacementsOfCalls) {
  // Pointers, because other tests' searches could find copies of the signatures in this program's memory.
  std::vector<const game::Signature*> signatures = {&game::kItemFunction.signature, &game::kItemReference.signature,
                                                    &game::kHiddenPatch};
  for (const game::SignatureRow& row : game::kSignatures) {
    signatures.push_back(&row.signature);
  }
  for (const game::Signature* signature : signatures) {
    for (std::size_t i = 0; i + 1 < signature->length; ++i) {
      const bool isCall = signature->mask[i] == 'x' && signature->bytes[i] == 0xE8;
      EXPECT_FALSE(isCall && signature->mask[i + 1] == 'x') << signature->Mask() << " at " << i;
    }
  }
}

TEST_F(GameLink, OneMissingSignatureLeavesTheOthers) {
  for (const game::SignatureRow& row : game::kSignatures) {
    ASSERT_TRUE(image::Remove(row.name));
    const bool needed = row.name == "wcm" || row.name == "gdm" || row.name == "efm";
    EXPECT_EQ(InitAfresh(), !needed) << row.name;
    EXPECT_EQ(game::is_initialised(), !needed) << row.name;
    HostGlobals expected = all;
    expected.*row.yields = 0;
    EXPECT_EQ(log.Take(), std::vector{SummaryLine(expected)}) << row.name;
    ASSERT_TRUE(image::Plant(row.name));
  }
  for (const std::string_view missing : {"item", "itemref"}) {
    ASSERT_TRUE(image::Remove(missing));
    EXPECT_TRUE(InitAfresh()) << missing;
    EXPECT_EQ(game::host_globals().item, 0U) << missing;
    EXPECT_EQ(game::host_globals().itemReference, 0U) << missing;
    ASSERT_TRUE(image::Plant(missing));
  }
}

TEST_F(GameLink, KeepsResultsOfEarlierAttempts) {
  EXPECT_EQ(all.fa, standin::AddressOf(&image::Cells().fa)) << "which is only logged";
  ASSERT_TRUE(image::Remove("efm"));
  EXPECT_FALSE(InitAfresh());
  ASSERT_TRUE(image::Remove("gm"));
  EXPECT_FALSE(game::init());
  EXPECT_EQ(log.Take().size(), 2U);
  ASSERT_TRUE(image::Plant("efm"));
  EXPECT_TRUE(game::init());
  EXPECT_EQ(log.Take(), std::vector{SummaryLine(all)});
  EXPECT_TRUE(game::init());
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(GameLink, UsesTheFixedItemOffsetsOnlyIfBothAreReadable) {
  for (const HostAddress offset : {game::kLegacyItemFunction, game::kLegacyItemReference}) {
    SetReadable(offset, true);
    EXPECT_TRUE(InitAfresh());
    EXPECT_EQ(log.Take(), std::vector{SummaryLine(all)}) << offset;
    SetReadable(offset, false);
  }
}

TEST_F(GameLink, NeverMixesItemVariants) {
  SetReadable(game::kLegacyItemFunction, true);
  SetReadable(game::kLegacyItemReference, true);
  ASSERT_TRUE(image::Remove("efm"));
  ASSERT_TRUE(image::Remove("item"));
  HostGlobals legacy = all;
  legacy.efm = 0;
  legacy.item = all.moduleBase + 0x5605B0;
  legacy.itemReference = all.moduleBase + 0x5AB639;
  legacy.itemIsLegacy = true;
  EXPECT_FALSE(InitAfresh());
  EXPECT_EQ(log.Take(), std::vector{SummaryLine(legacy)});
  EXPECT_EQ(game::host_globals().itemReference, legacy.itemReference);

  SetReadable(game::kLegacyItemReference, false);
  EXPECT_FALSE(game::init());
  EXPECT_EQ(log.Take(), std::vector{SummaryLine(legacy)});
  EXPECT_EQ(game::host_globals().itemReference, legacy.itemReference);

  ASSERT_TRUE(image::Plant("item"));
  ASSERT_TRUE(image::Plant("efm"));
  EXPECT_TRUE(game::init());
  EXPECT_EQ(log.Take(), std::vector{SummaryLine(all)});
  EXPECT_EQ(game::host_globals().itemReference, all.itemReference);
}

TEST_F(GameLink, ReadsTheFixedItemOffsetsAfterTheSearch) {
  onNextRegion = [this](std::uintptr_t) {
    SetReadable(game::kLegacyItemFunction, true);
    SetReadable(game::kLegacyItemReference, true);
  };
  EXPECT_TRUE(InitAfresh());
  EXPECT_TRUE(game::host_globals().itemIsLegacy);
  onNextRegion = nullptr;
  SetReadable(game::kLegacyItemFunction, false);
  SetReadable(game::kLegacyItemReference, false);
}

TEST_F(GameLink, StoresZeroForAnUnreadableDisplacement) {
  ASSERT_TRUE(image::Remove("efm"));
  EXPECT_FALSE(InitAfresh());
  log.Take();
  // The code is found but becomes unreadable before its displacement is read.
  const HostAddress code = standin::AddressOf(image::PatchedJump().data());
  platform::NativeProtection executable = 0;
  onNextRegion = [&](std::uintptr_t address) {
    if (address > code && executable == 0) {
      EXPECT_TRUE(platform::Protect(code, 1, platform::Protection::NoAccess, executable));
    }
  };
  EXPECT_FALSE(game::init());
  onNextRegion = nullptr;
  HostGlobals unresolved;
  unresolved.warp = all.warp;
  unresolved.item = all.item;
  EXPECT_EQ(log.Take(), std::vector{SummaryLine(unresolved)});
  EXPECT_EQ(game::host_globals().itemReference, 0U);
  EXPECT_TRUE(platform::Reprotect(code, 1, executable));
}

TEST_F(GameLink, WaitsForTheImage) {
  image::Withdraw();
  EXPECT_FALSE(InitAfresh());
  EXPECT_FALSE(game::is_initialised());
  const HostGlobals nothing;
  const auto lines = log.Take();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(lines[0] == "[ERROR] game::init: failed to resolve main module" || lines[0] == SummaryLine(nothing));
  image::Unpack();
  EXPECT_TRUE(game::init());
  EXPECT_EQ(log.Take(), std::vector{SummaryLine(all)});
}

TEST(ModuleImage, NeedsBothSignaturesAndAReadableHeader) {
  const Pages pages(1);
  unsigned char* const header = pages.At(0) + 0x200;
  const auto put = [header](std::ptrdiff_t offset, auto value) { std::memcpy(header + offset, &value, sizeof value); };
  duskhollow_main_module = reinterpret_cast<std::uintptr_t>(header);
  if (platform::MainModule() != duskhollow_main_module) {
    GTEST_SKIP() << "the main module is the executable itself";
  }
  const struct {
    const char* what;
    std::ptrdiff_t at;  // offset of the changed field
    std::uint32_t number;
    bool found;
  } cases[] = {
      {"nothing", 0x3C, 0x80, true},
      {"the headers are in front of the base", 0x3C, 0xFFFFFF00, true},
      {"the headers are far away", 0x3C, 0x7FFFFFFF, false},
      {"no DOS signature", 0, 0x5A4E, false},
      {"no NT signature", 0x80, 0x14550, false},
  };
  for (const auto& [what, at, number, found] : cases) {
    for (const std::ptrdiff_t headers : {0x80, -0x100}) {
      put(headers, 0x4550);
      put(headers + 0x50, 0x123456);
    }
    put(0, 0x5A4D);
    put(0x3C, 0x80);
    put(at, number);
    game::ModuleRange range{1, 2};
    EXPECT_EQ(game::main_module(range), found) << what;
    EXPECT_EQ(range.base, found ? duskhollow_main_module : 1) << what;
    EXPECT_EQ(range.size, found ? 0x123456U : 2U) << what;
  }
  pages.SetProtection(0, platform::Protection::NoAccess);
  game::ModuleRange range;
  EXPECT_FALSE(game::main_module(range));
  duskhollow_main_module = 0;
}

}  // namespace

bool WrappedQueryPages(std::uintptr_t address, platform::PageRegion& region) noexcept {
  if (onNextRegion) {
    onNextRegion(address);
  }
  return RealQueryPages(address, region);
}
