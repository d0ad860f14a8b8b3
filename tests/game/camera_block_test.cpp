#include "game/camera_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/chains.h"
#include "standin/duskhollow/image.h"
#include "standin/duskhollow/world_layout.h"
#include "tests/fakes/clock.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;

std::string Hex(HostAddress address) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%" PRIX64, address);
  return digits;
}

class CameraBlock : public LinkedHost {
 protected:
  // Leaves the fixed chain alone.
  static void HideTables() { standin::image::Cells().csr = 0; }

  const HostAddress entriesCell = game::read_ptr(game::host_globals().csr) + 0x18;
  const HostAddress entry = game::step(game::read_ptr(entriesCell), standin::kCameraTableIndex * 8);
  const HostAddress row = standin::AddressOf(world.At("camera_distance"));
  const HostAddress table = row - standin::kRowInTable;
  const HostAddress fixed = standin::AddressOf(world.At("fixed_camera_distance"));
};

TEST_F(CameraBlock, FindsTheTablesRowAndLogsItOnce) {
  EXPECT_EQ(game::camera_block(), row);
  EXPECT_EQ(log.Take(), std::vector{"[INFO] cam: LockCamParam at index 17 row=" + Hex(row) +
                                    " dist=3.800 height=1.450 fovy=48.000"});
  const HostAddress tables = standin::image::Cells().csr;
  HideTables();
  EXPECT_EQ(game::lock_cam_row(), 0U);
  standin::image::Cells().csr = tables;
  EXPECT_EQ(game::camera_block(), row) << "its place in the list is kept while there is none";
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(CameraBlock, KnowsTheTableByItsTypeNameAtEitherPlace) {
  constexpr std::string_view kTypeName = "LOCK_CAM_PARAM_ST";
  constexpr std::size_t kHeader = 0x200;
  constexpr std::size_t kFarthest = 0x3FFFFFF;
  const struct {
    const char* what;
    std::uint64_t nameOffset;
    std::size_t nameAt;
    bool found;
  } cases[] = {
      {"too near", 0x2F, 0x2F, false},
      {"nearest", 0x30, 0x30, true},
      {"not there", 0x100, 0x140, false},
      {"farthest", kFarthest, kFarthest, true},
      {"too far", kFarthest + 1, kFarthest + 1, false},
      {"in the header", 0, 0x0C, true},  // where the offset would be
  };
  // A table as large as the farthest name asks for, hardly any of it touched.
  const auto memory = std::make_unique_for_overwrite<std::byte[]>(kFarthest + 1 + kTypeName.size());
  const HostAddress largeTable = standin::AddressOf(memory.get());
  Poke(game::step(entry, 0x80) + 0x80, largeTable);
  for (const auto& c : cases) {
    std::fill_n(memory.get(), kHeader, std::byte{0});
    std::fill_n(&memory[kFarthest], kTypeName.size() + 1, std::byte{0});
    Poke(largeTable + 0x10, c.nameOffset);
    Poke(largeTable + 0x48, std::uint16_t{kHeader});
    std::memcpy(&memory[c.nameAt], kTypeName.data(), kTypeName.size());
    EXPECT_EQ(game::lock_cam_row(), c.found ? largeTable + kHeader : 0) << c.what;
    EXPECT_EQ(log.Take().size(), c.found ? 1U : 0U) << "searched for again, " << c.what;
  }
}

TEST_F(CameraBlock, LooksAtTheFirst256Tables) {
  std::array<HostAddress, 257> entries{};
  Poke(entriesCell, standin::AddressOf(entries.data()));
  for (const std::size_t index : {0U, 255U, 256U}) {
    entries = {};
    entries[index] = entry;
    EXPECT_EQ(game::lock_cam_row(), index < 256 ? row : 0) << index;
  }
}

TEST_F(CameraBlock, TakesTheFixedChainForATableWithoutRow) {
  Poke(table + 0x48, std::uint16_t{0});
  EXPECT_EQ(game::camera_block(), fixed);
  EXPECT_EQ(log.Take(),
            std::vector<std::string>{"[INFO] cam: LockCamParam at index 17 row=0 dist=0.000 height=0.000 fovy=0.000"});
}

TEST_F(CameraBlock, WarnsAtMostEveryFiveSeconds) {
  HideTables();
  world.As<float>("fixed_camera_distance") = 0.01F;
  world.As<float>("fixed_camera_fov") = std::numeric_limits<float>::quiet_NaN();
  const auto warnings_after = [this](std::int64_t milliseconds) {
    fake_clock::Advance(milliseconds);
    EXPECT_FALSE(game::write_camera_float(game::kCameraDistance, 1));
    return log.Take();
  };
  std::vector<std::string> expected = {
      "[WARN] cam: no valid camera block (csr_static=" + Hex(game::host_globals().csr) + ")",
      "[WARN] cam: csregman -> chain unresolved",
      "[WARN] cam: legacy_static -> blk=" + Hex(fixed) + " dist=0.010 height=1.450 fovy=nan (rejected)"};
  EXPECT_EQ(warnings_after(0), expected);
  EXPECT_TRUE(warnings_after(4999).empty());
  world.Break("fixed_camera_distance");
  expected[2] = "[WARN] cam: legacy_static -> blk=" + Hex(standin::image::UnreadableAddress()) +
                " dist=0.000 height=0.000 fovy=0.000 (rejected)";
  EXPECT_EQ(warnings_after(1), expected);
  standin::image::Cells().cameraRoot = 0;
  expected[2] = "[WARN] cam: legacy_static -> chain unresolved";
  EXPECT_EQ(warnings_after(5000), expected);
}

}  // namespace
