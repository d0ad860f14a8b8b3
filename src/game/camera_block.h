// The lock-on camera's parameters. Worker thread.
#pragma once

#include "game/host_memory.h"

namespace game {

// Offsets of the 32-bit floats in the camera block.
inline constexpr HostAddress kCameraDistance = 0;
inline constexpr HostAddress kCameraHeight = 12;
inline constexpr HostAddress kCameraFieldOfView = 20;  // vertical, degrees

// Returns the address of the first row of the lock-on camera's parameter table, or 0 if not found. Remembers the
// table's index, and searches again only if the table is no longer there. A search that finds the table logs its index
// and the row's values.
[[nodiscard]] HostAddress lock_cam_row() noexcept;

// Returns the address of the camera block: the row from `lock_cam_row`, or else the block at the end of a fixed pointer
// chain, if that block's values are plausible. If neither is usable, returns 0 and logs warnings, at most every 5 s.
[[nodiscard]] HostAddress camera_block() noexcept;

// Writes `value` at `offset` in the camera block. Returns false if there is no block or the write fails.
[[nodiscard]] bool write_camera_float(HostAddress offset, float value) noexcept;

// Forgets the table's index and the time of the last warning.
void forget_camera() noexcept;

}  // namespace game
