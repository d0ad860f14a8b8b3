#include "game/camera_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

constexpr std::string_view kTypeName = "LOCK_CAM_PARAM_ST";

class CameraBlock : public LinkedHost {
 protected:
  void PutName(std::string_view name) const { ASSERT_TRUE(game::write(table + 0x200, name.data(), name.size())); }
  static void HideTable() { standin::image::Cells().csr = 0; }

  const HostAddress entriesCell = game::read_ptr(game::host_globals().csr) + 0x18;
  const HostAddress entry = game::step(game::read_ptr(entriesCell), standin::kCameraTableIndex * 8);
  const HostAddress row = standin::AddressOf(world.At("camera_distance"));
  const HostAddress table = row - standin::kRowInTable;
  const HostAddress fixed = standin::AddressOf(world.At("fixed_camera_distance"));
};

TEST_F(CameraBlock, FindsTheTablesRowAndLogsItOnce) {
  EXPECT_EQ(game::camera_block(), row);
  const auto lines = log.Take();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(lines[0].starts_with("[INFO] cam: LockCamParam at index 17 row="));
  EXPECT_TRUE(lines[0].ends_with(" dist=3.800 height=1.450 fovy=48.000"));
  EXPECT_TRUE(game::write_camera_float(game::kCameraFieldOfView, 90));
  EXPECT_EQ(world.As<float>("camera_fov"), 90);
  const HostAddress csr = standin::image::Cells().csr;
  HideTable();
  EXPECT_EQ(game::lock_cam_row(), 0U);
  standin::image::Cells().csr = csr;
  EXPECT_EQ(game::camera_block(), row) << "its place in the list is kept while there is none";
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(CameraBlock, ReadsTheTypeNameAtEitherPlace) {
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

TEST_F(CameraBlock, SearchesAgainWhenTheTableIsNoLongerThere) {
  EXPECT_EQ(game::lock_cam_row(), row);
  log.Take();
  PutName("X");
  EXPECT_EQ(game::lock_cam_row(), 0U);
  PutName(kTypeName);
  EXPECT_EQ(game::lock_cam_row(), row);
  EXPECT_EQ(log.Take().size(), 1U);
}

TEST_F(CameraBlock, TakesTheFixedChainWhenTheTableHasNoRow) {
  Poke(table + 0x48, std::uint16_t{0});
  EXPECT_EQ(game::camera_block(), fixed);
  EXPECT_EQ(log.Take(),
            std::vector<std::string>{"[INFO] cam: LockCamParam at index 17 row=0 dist=0.000 height=0.000 fovy=0.000"});
  EXPECT_TRUE(game::write_camera_float(game::kCameraHeight, 2.5F));
  EXPECT_EQ(world.As<float>("fixed_camera_height"), 2.5F);
}

TEST_F(CameraBlock, AcceptsTheFixedChainOnlyWhenItLooksLikeACamera) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    float distance, height, fieldOfView;
    bool accepted;
  } cases[] = {
      {3.8F, 1.45F, 48, true},   {0.01F, 0, 48, false},      {0.011F, 0, 48, true},    {100, 0, 48, false},
      {99.9F, 0, 48, true},      {3, -50, 48, false},        {3, -49.9F, 48, true},    {3, 49.9F, 48, true},
      {3, 50, 48, false},        {3, 0, 1, false},           {3, 0, 1.1F, true},       {3, 0, 359.9F, true},
      {3, 0, 360, false},        {kNan, 0, 48, false},       {3, kNan, 48, false},     {3, 0, kNan, false},
      {kInfinity, 0, 48, false}, {3, -kInfinity, 48, false}, {3, 0, kInfinity, false},
  };
  HideTable();
  for (const auto& c : cases) {
    world.As<float>("fixed_camera_distance") = c.distance;
    world.As<float>("fixed_camera_height") = c.height;
    world.As<float>("fixed_camera_fov") = c.fieldOfView;
    EXPECT_EQ(game::camera_block(), c.accepted ? fixed : 0) << c.distance << " " << c.height << " " << c.fieldOfView;
  }
}

TEST_F(CameraBlock, WarnsAtMostEveryFiveSeconds) {
  HideTable();
  Relink();
  log.Take();
  world.Break("fixed_camera_distance");
  const auto warnings_after = [this](std::int64_t milliseconds) {
    fake_clock::Advance(milliseconds);
    EXPECT_FALSE(game::write_camera_float(game::kCameraDistance, 1));
    return log.Take();
  };
  const auto first = warnings_after(0);
  ASSERT_EQ(first.size(), 3U);
  EXPECT_TRUE(first[0].starts_with("[WARN] cam: no valid camera block (csr_static="));
  EXPECT_EQ(first[1], "[WARN] cam: csregman -> chain unresolved");
  EXPECT_TRUE(first[2].starts_with("[WARN] cam: legacy_static -> blk="));
  EXPECT_TRUE(first[2].ends_with(" dist=0.000 height=0.000 fovy=0.000 (rejected)"));
  EXPECT_TRUE(warnings_after(3000).empty());
  EXPECT_TRUE(warnings_after(1999).empty());
  EXPECT_EQ(warnings_after(1).size(), 3U);
  standin::image::Cells().cameraRoot = 0;
  const auto second = warnings_after(5000);
  ASSERT_EQ(second.size(), 3U);
  EXPECT_EQ(second[2], "[WARN] cam: legacy_static -> chain unresolved");
}

}  // namespace
