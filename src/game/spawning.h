// Puts host characters next to the player by the host's own spawn request block. Worker thread.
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
[[nodiscard]] bool spawn_b(std::string_view key);      // bosses; not bound to the 500 ms
[[nodiscard]] bool spawn_a(std::string_view key);      // allied spirits
[[nodiscard]] bool spawn_i(std::string_view key);      // invaders

// Number of allied spirits within 30 of the player.
[[nodiscard]] std::int32_t count_spirits();

// What may be spawned now: 500 ms since the last, fewer than 32 companions waiting.
[[nodiscard]] bool spawn_allowed() noexcept;

struct SpawnRequest {
  std::uint32_t parameterId = 0;
  std::uint32_t secondId = 0;
  std::int32_t mode = 0;
  std::int32_t valueA = 0;  // written for a human model only
  std::uint32_t valueB = 0;
  bool humanModel = false;
};

// Fills the host's request block, its request byte last. False when the block is 0, the last request is still there,
// the player's position can't be read or a write failed; a failed write does not stop the later ones.
[[nodiscard]] bool write_spawn_request(HostAddress block, const SpawnRequest& request) noexcept;

// Once a pass: puts back what is due, requests the next companion, and forgets everything when the player is dead.
void spawn_upkeep();

// Has `spawn_upkeep` write 0 to the host byte at `address` at its `passes`-th call from now, and again each call until
// the write succeeds.
void restore_byte_later(HostAddress address, std::int32_t passes);

// Forgets everything, as at load.
void forget_spawns() noexcept;

}  // namespace game
