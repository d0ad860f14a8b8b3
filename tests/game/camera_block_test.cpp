#include "game/camera_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "game/chains.h"
#include "standin/duskhollow/image.h"
#include "standin/duskhollow/world_layout.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;

class CameraBlock : public LinkedHost {
 protected:
  const HostAddress entriesCell = game::read_ptr(game::host_globals().csr) + 0x18;
  const HostAddress entry = game::step(game::read_ptr(entriesCell), standin::kCameraTableIndex * 8);
  const HostAddress row = standin::AddressOf(world.At("camera_distance"));
};

TEST_F(CameraBlock, IsFoundAgainInTheSameTable) {
  Poke(entriesCell, standin::AddressOf(&entry));  // the list's first table
  EXPECT_EQ(game::camera_block(), row);
  EXPECT_EQ(log.Take().size(), 1U);
  const HostAddress tables = std::exchange(standin::image::Cells().csr, 0);
  EXPECT_EQ(game::lock_cam_row(), 0U);
  standin::image::Cells().csr = tables;
  EXPECT_EQ(game::camera_block(), row);
  EXPECT_TRUE(log.Take().empty()) << "its index is kept while there is no table";
}

TEST_F(CameraBlock, FindsTheTypeNameAtEitherOffset) {
  constexpr std::string_view kTypeName = "LOCK_CAM_PARAM_ST";
  constexpr std::uint16_t kHeader = 0x200;
  constexpr std::size_t kFarthest = 0x3FFFFFF;
  const struct {
    const char* what;
    std::uint64_t nameOffset;
    std::size_t nameAt;
    std::uint16_t rowOffset;
    bool found;
  } cases[] = {
      {"too near", 0x2F, 0x2F, kHeader, false},
      {"nearest", 0x30, 0x30, kHeader, true},
      {"not there", 0x100, 0x140, kHeader, false},
      {"farthest", kFarthest, kFarthest, kHeader, true},
      {"too far", kFarthest + 1, kFarthest + 1, kHeader, false},
      {"in the header", 0, 0x0C, kHeader, true},  // the name overlaps the offset field
      {"in a table without rows", 0x100, 0x100, 0, false},
  };
  const auto memory = std::make_unique_for_overwrite<std::byte[]>(kFarthest + 1 + kTypeName.size());
  const HostAddress largeTable = standin::AddressOf(memory.get());
  Poke(game::step(entry, 0x80) + 0x80, largeTable);
  for (const auto& c : cases) {
    std::fill_n(memory.get(), kHeader, std::byte{0});
    std::fill_n(&memory[kFarthest], kTypeName.size() + 1, std::byte{0});
    Poke(largeTable + 0x10, c.nameOffset);
    Poke(largeTable + 0x48, c.rowOffset);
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

}  // namespace
