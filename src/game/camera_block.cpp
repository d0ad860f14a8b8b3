#include "game/camera_block.h"

#include <array>
#include <cstring>
#include <string_view>

#include "game/chains.h"
#include "game/game_link.h"
#include "platform/clock.h"
#include "support/log.h"

namespace game {
namespace {

// The path from the parameter table manager to a parameter table.
constexpr HostAddress kTableList = 0x18;    // in the manager
constexpr HostAddress kTableHolder = 0x80;  // in a list entry
constexpr HostAddress kTable = 0x80;        // in the holder
constexpr int kMaxTables = 256;

// A table stores either the offset of its type name or the name itself.
constexpr std::string_view kTypeName = "LOCK_CAM_PARAM_ST";
constexpr HostAddress kNameOffset = 0x10;  // uint64: offset of the name in the table
constexpr HostAddress kMinNameOffset = 0x30;
constexpr HostAddress kMaxNameOffset = 0x3FFFFFF;
constexpr HostAddress kNameInTable = 0x0C;  // the name itself, in tables that store no name offset

constexpr HostAddress kRowOffset = 0x48;  // uint16: offset of the first row in the table; 0 if the table is empty

// The fixed pointer chain, used if the table or its first row can't be found.
constexpr HostAddress kChainStart = 0x3D66198;  // from the module base
constexpr HostAddress kChainSteps[] = {0x190, 0x60, 0x480, 0x10};

constexpr std::uint64_t kWarningPeriodMs = 5000;

struct CameraState {
  int tableIndex = -1;            // index where the table was last found; -1: not found
  std::uint64_t lastWarning = 0;  // milliseconds
};

constinit CameraState camera;

struct CameraValues {
  float distance = 0;
  float height = 0;
  float fieldOfView = 0;
};

// Returns false if any of the three values can't be read. Unreadable values stay unchanged.
bool read_camera(HostAddress block, CameraValues& values) noexcept {
  const bool distance = read_value(field(block, kCameraDistance), values.distance);
  const bool height = read_value(field(block, kCameraHeight), values.height);
  const bool fieldOfView = read_value(field(block, kCameraFieldOfView), values.fieldOfView);
  return distance && height && fieldOfView;
}

// Returns false for NaN and infinities too.
bool is_within(float value, float low, float high) noexcept {
  return value > low && value < high;
}

bool looks_like_camera(HostAddress block) noexcept {
  CameraValues values;
  return read_camera(block, values) && is_within(values.distance, 0.01F, 100) && is_within(values.height, -50, 50) &&
         is_within(values.fieldOfView, 1, 360);
}

HostAddress table_at(HostAddress list, int index) noexcept {
  const HostAddress entry = step(list, static_cast<HostAddress>(index) * sizeof(HostAddress));
  return step(step(entry, kTableHolder), kTable);
}

bool has_type_name_at(HostAddress address) noexcept {
  std::array<char, kTypeName.size()> name{};
  return read(address, name.data(), name.size()) && std::memcmp(name.data(), kTypeName.data(), name.size()) == 0;
}

bool is_lock_cam_table(HostAddress table) noexcept {
  if (table == 0) {
    return false;
  }
  const HostAddress nameOffset = read_ptr(table + kNameOffset);
  return (nameOffset >= kMinNameOffset && nameOffset <= kMaxNameOffset && has_type_name_at(table + nameOffset)) ||
         has_type_name_at(table + kNameInTable);
}

HostAddress first_row(HostAddress table) noexcept {
  std::uint16_t offset = 0;
  return read_value(table + kRowOffset, offset) && offset != 0 ? table + offset : 0;
}

void log_row(int index, HostAddress row) noexcept {
  CameraValues values;
  static_cast<void>(read_camera(row, values));
  Log::Write(LogLevel::Info, "cam: LockCamParam at index %d row=%llX dist=%.3f height=%.3f fovy=%.3f", index,
             static_cast<unsigned long long>(row), values.distance, values.height, values.fieldOfView);
}

HostAddress fixed_chain_block() noexcept {
  HostAddress at = step(host_globals().moduleBase, kChainStart);
  for (const HostAddress offset : kChainSteps) {
    at = step(at, offset);
  }
  return at;
}

void warn_no_camera(HostAddress rejectedBlock) noexcept {
  const std::uint64_t now = platform::TickMilliseconds();
  if (now - camera.lastWarning < kWarningPeriodMs) {
    return;
  }
  camera.lastWarning = now;
  Log::Write(LogLevel::Warn, "cam: no valid camera block (csr_static=%llX)",
             static_cast<unsigned long long>(host_globals().csr));
  Log::Write(LogLevel::Warn, "cam: %s -> chain unresolved", "csregman");
  if (rejectedBlock == 0) {
    Log::Write(LogLevel::Warn, "cam: %s -> chain unresolved", "legacy_static");
    return;
  }
  CameraValues values;
  static_cast<void>(read_camera(rejectedBlock, values));
  Log::Write(LogLevel::Warn, "cam: %s -> blk=%llX dist=%.3f height=%.3f fovy=%.3f (rejected)", "legacy_static",
             static_cast<unsigned long long>(rejectedBlock), values.distance, values.height, values.fieldOfView);
}

}  // namespace

HostAddress lock_cam_row() noexcept {
  const HostAddress list = step(read_ptr(host_globals().csr), kTableList);
  if (list == 0) {
    return 0;
  }
  if (camera.tableIndex >= 0) {
    const HostAddress table = table_at(list, camera.tableIndex);
    if (is_lock_cam_table(table)) {
      return first_row(table);
    }
    camera.tableIndex = -1;
  }
  for (int index = 0; index < kMaxTables; ++index) {
    const HostAddress table = table_at(list, index);
    if (is_lock_cam_table(table)) {
      camera.tableIndex = index;
      const HostAddress row = first_row(table);
      log_row(index, row);
      return row;
    }
  }
  return 0;
}

HostAddress camera_block() noexcept {
  if (const HostAddress row = lock_cam_row()) {
    return row;
  }
  const HostAddress block = fixed_chain_block();
  if (looks_like_camera(block)) {
    return block;
  }
  warn_no_camera(block);
  return 0;
}

bool write_camera_float(HostAddress offset, float value) noexcept {
  return write_value(field(camera_block(), offset), value);
}

void forget_camera() noexcept {
  camera = {};
}

}  // namespace game
