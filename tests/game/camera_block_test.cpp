#include "game/camera_block.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "game/chains.h"
#include "standin/duskhollow/image.h"
#include "standin/duskhollow/world_layout.h"
#include "tests/fakes/clock.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;
using Lines = std::vector<std::string>;

class CameraBlock : public LinkedHost {
 protected:
  const HostAddress entriesCell = game::read_ptr(game::host_globals().csr) + 0x18;
  const HostAddress entry = game::step(game::read_ptr(entriesCell), standin::kCameraTableIndex * 8);
  const HostAddress row = standin::AddressOf(world.At("camera_distance"));
  const HostAddress fixed = standin::AddressOf(world.At("fixed_camera_distance"));
};

TEST_F(CameraBlock, IsTheTableRowAndIsLoggedOnce) {
  EXPECT_EQ(game::camera_block(), row);
  EXPECT_EQ(log.Take(), Lines{fmt::format("[INFO] cam: LockCamParam at index 17 row={:X} dist=3.800 height=1.450 "
                                          "fovy=48.000",
                                          row)});
  const HostAddress tables = std::exchange(standin::image::Cells().csr, 0);
  EXPECT_EQ(game::lock_cam_row(), 0U);
  standin::image::Cells().csr = tables;
  EXPECT_EQ(game::camera_block(), row) << "its index is kept while there is no table";
  EXPECT_TRUE(log.Take().empty());

  Poke(row - standin::kRowInTable + 0x48, std::uint16_t{0});
  EXPECT_EQ(game::camera_block(), fixed) << "the table has no row";
}

TEST_F(CameraBlock, FindsTheTypeNameAtEitherOffset) {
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
      {"in the header", 0, 0x0C, true},  // the name overlaps the offset field
  };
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
  }
}

TEST_F(CameraBlock, IsAmongTheFirst256Tables) {
  std::array<HostAddress, 257> entries{};
  Poke(entriesCell, standin::AddressOf(entries.data()));
  for (const std::size_t index : {0U, 255U, 256U}) {
    entries = {};
    entries[index] = entry;
    EXPECT_EQ(game::lock_cam_row(), index < 256 ? row : 0) << index;
  }
}

TEST_F(CameraBlock, WarnsEveryFiveSecondsWhileMissing) {
  standin::image::Cells().csr = 0;
  world.As<float>("fixed_camera_distance") = 0.01F;
  const auto expect_warnings = [this](std::int64_t milliseconds, const std::string& chain) {
    fake_clock::Advance(milliseconds);
    EXPECT_FALSE(game::write_camera_float(game::kCameraDistance, 1));
    EXPECT_EQ(log.Take(),
              chain.empty()
                  ? Lines{}
                  : (Lines{fmt::format("[WARN] cam: no valid camera block (csr_static={:X})", game::host_globals().csr),
                           "[WARN] cam: csregman -> chain unresolved", "[WARN] cam: legacy_static -> " + chain}));
  };
  expect_warnings(0, fmt::format("blk={:X} dist=0.010 height=1.450 fovy=48.000 (rejected)", fixed));
  expect_warnings(4999, "");
  world.Break("fixed_camera_distance");
  expect_warnings(
      1, fmt::format("blk={:X} dist=0.000 height=0.000 fovy=0.000 (rejected)", standin::image::UnreadableAddress()));
  standin::image::Cells().cameraRoot = 0;
  expect_warnings(5000, "chain unresolved");
}

}  // namespace
