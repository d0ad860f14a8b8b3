// Puts host characters next to the player. Worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/host_memory.h"

namespace game {

// Limits on spawning. Distances are in the host's units, metres.
inline constexpr std::int64_t kSpawnPeriodMs = 500;       // between two
inline constexpr std::size_t kMaxWaitingCompanions = 32;  // no spawn while this many wait
inline constexpr float kCrowdRadius = 20;                 // of all families except spirits
inline constexpr std::size_t kCrowd = 16;                 // no spawn with this many characters within the radius
inline constexpr std::size_t kMaxBosses = 4;              // within the crowd radius
inline constexpr float kSpiritRadius = 30;
inline constexpr std::int32_t kMaxSpirits = 6;  // within the spirits' radius

// One per family; `key` names a row of the family's table. False when there is no such row, a limit above applies, the
// host has not taken the last request, or a write fails. After a failed write the request is still completed, so the
// host may spawn something. Throws std::bad_alloc, with nothing written.
[[nodiscard]] bool spawn_plain(std::string_view key);  // enemies, with their companions
[[nodiscard]] bool spawn_c(std::string_view key);      // larger enemies
[[nodiscard]] bool spawn_g(std::string_view key);      // very large enemies
[[nodiscard]] bool spawn_b(std::string_view key);      // bosses
[[nodiscard]] bool spawn_a(std::string_view key);      // allied spirits
[[nodiscard]] bool spawn_i(std::string_view key);      // invaders

// A request to the host for one character next to the player.
struct SpawnRequest {
  std::uint32_t parameterId = 0;
  std::uint32_t secondId = 0;
  std::int32_t mode = 0;
  std::int32_t valueA = 0;  // written for a human model only
  std::uint32_t valueB = 0;
  bool humanModel = false;
};

// Fills the host's request block, its request byte last. False when the block is 0, the last request is still pending,
// the player's position can't be read or a write failed. A failed write does not stop the later ones.
[[nodiscard]] bool write_spawn_request(HostAddress block, const SpawnRequest& request) noexcept;

// Number of allied spirits within their radius of the player.
[[nodiscard]] std::int32_t count_spirits();

// Whether enough time has passed since the last spawn and few enough companions wait.
[[nodiscard]] bool spawn_allowed() noexcept;

// Once a pass: while the player is ready, restores the bytes that are due and requests the next companion. When the
// player is dead or can't be read, forgets both.
void spawn_upkeep();

// Makes `spawn_upkeep` write 0 to the host byte at `address`, at its `passes`-th call with the player ready. A failed
// write is repeated at each later call.
void restore_byte_later(HostAddress address, std::int32_t passes);

// Reserves memory for `more` calls of `restore_byte_later`, which then can't throw. May throw std::bad_alloc.
void make_room_for_restores(std::size_t more);

// Forgets everything.
void forget_spawns() noexcept;

}  // namespace game
