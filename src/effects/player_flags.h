// Single bits of the player's flag bytes. Worker thread.
#pragma once

#include <cstdint>

#include "game/chains.h"

struct PlayerFlag {
  game::HostAddress offset;  // of the byte, for `game::player_field`
  std::uint8_t bit;
};

inline constexpr PlayerFlag kNoGravity{game::kGravityFlag, 0x20};
inline constexpr PlayerFlag kDrawn{game::kDrawFlag, 0x08};

// Makes the bit `wanted`, writing only when it is not. False when the byte can't be reached, read or written.
[[nodiscard]] bool SetPlayerFlag(const PlayerFlag& flag, bool wanted) noexcept;
