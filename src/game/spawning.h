// Puts host characters next to the player. Worker thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/host_memory.h"

namespace game {

// One per family; `key` names a row of the family's table. False, with nothing spawned, when there is no such row, a
// spawn was made less than 500 ms ago, too many characters are near, the host has not taken the last request or any
// step of the request fails.
[[nodiscard]] bool spawn_plain(std::string_view key);  // enemies, with their companions
[[nodiscard]] bool spawn_c(std::string_view key);      // larger enemies
[[nodiscard]] bool spawn_g(std::string_view key);      // great enemies
[[nodiscard]] bool spawn_b(std::string_view key);      // bosses; refused with four bosses near
[[nodiscard]] bool spawn_a(std::string_view key);      // allied spirits
[[nodiscard]] bool spawn_i(std::string_view key);      // invaders

// Number of allied spirits within 30 of the player.
[[nodiscard]] std::int32_t count_spirits();

// What may be spawned now: 500 ms since the last, fewer than 32 companions waiting.
[[nodiscard]] bool spawn_allowed() noexcept;

// Once a pass: puts back what is due, requests the next companion, and forgets everything when the player is dead.
void spawn_upkeep();

// Has `spawn_upkeep` write 0 to the host byte at `address` at its `passes`-th call from now, and again each call until
// the write succeeds.
void restore_byte_later(HostAddress address, std::int32_t passes);

// Forgets everything, as at load.
void forget_spawns() noexcept;

}  // namespace game
