// Spawns characters next to the player. Worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/host_memory.h"

namespace game {

// Limits on spawning. Companions are exempt. Distances are in the host's units, metres.
inline constexpr std::int64_t kSpawnPeriodMs = 500;       // minimum time between two spawns
inline constexpr std::size_t kMaxWaitingCompanions = 32;  // no spawn while this many companions are waiting
inline constexpr float kCrowdRadius = 20;                 // radius for kCrowd; a spirit spawn uses kSpiritRadius
inline constexpr std::size_t kCrowd = 16;                 // no spawn if this many characters are within the radius
inline constexpr std::size_t kMaxBosses = 4;              // no boss spawn if this many bosses are within kCrowdRadius
inline constexpr float kSpiritRadius = 30;
inline constexpr std::int32_t kMaxSpirits = 6;  // no spirit spawn if this many spirits are within kSpiritRadius

// One function per spawn family; `key` names a row of the family's table. Each returns false if there is no such row, a
// limit above is reached, or `write_spawn_request` returns false. After a failed write, the host may still spawn a
// character. Each may throw std::bad_alloc, with nothing written.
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

// Fills the host's request block and sets its request byte last. Returns false if the block is 0 or can't be read, the
// previous request is still pending, the player's position can't be read, or a write failed. A failed write does not
// stop the later ones.
[[nodiscard]] bool write_spawn_request(HostAddress block, const SpawnRequest& request) noexcept;

// Returns the number of allied spirits within kSpiritRadius of the player.
[[nodiscard]] std::int32_t count_spirits();

// Returns true if kSpawnPeriodMs have passed since the last spawn and fewer than kMaxWaitingCompanions are waiting.
[[nodiscard]] bool spawn_allowed() noexcept;

// Called once per pass of the main loop. While the player is ready, restores the bytes that are due and requests the
// next companion. If the player is dead or its HP can't be read, forgets all bytes to restore and all waiting
// companions, and empties the character lists.
void spawn_upkeep();

// Makes `spawn_upkeep` write 0 to the host byte at `address`, in its `passes`-th call from now with the player ready.
// If the write fails, each later call with the player ready retries it. May throw std::bad_alloc.
void restore_byte_later(HostAddress address, std::int32_t passes);

// Reserves memory so that the next `more` calls to `restore_byte_later` can't throw. May throw std::bad_alloc itself.
void make_room_for_restores(std::size_t more);

// Forgets all waiting companions, all bytes to restore and the time of the last spawn, and empties the character lists.
void forget_spawns() noexcept;

}  // namespace game
