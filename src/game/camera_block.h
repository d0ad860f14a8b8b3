// The lock-on camera's parameters. Worker thread.
#pragma once

#include "game/host_memory.h"

namespace game {

// Offsets of the 32-bit floats in the camera block.
inline constexpr HostAddress kCameraDistance = 0;
inline constexpr HostAddress kCameraHeight = 12;
inline constexpr HostAddress kCameraFieldOfView = 20;  // vertical, degrees

// The first row of the lock-on camera's parameter table, looked up through the table manager; 0 when there is none.
// Logs where the table was found.
[[nodiscard]] HostAddress lock_cam_row() noexcept;

// The camera block: the parameter row, or else the end of the fixed chain if its values look like a camera's. Otherwise
// 0, with warnings at most every 5 s.
[[nodiscard]] HostAddress camera_block() noexcept;

// Finds the block again and writes `value` at `offset`. False when there is no block or the write fails.
[[nodiscard]] bool write_camera_float(HostAddress offset, float value) noexcept;

// Forgets where the table was found and when a warning was last written. Worker thread.
void forget_camera() noexcept;

}  // namespace game
