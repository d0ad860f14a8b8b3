// Effects on the hostile characters around the player. Each is true when at least one target was changed, false when
// none is near or none could be changed. `all` changes every target, otherwise one at random. Each may throw
// std::bad_alloc, with nothing written. Worker thread.
#pragma once

#include <cstdint>

#include "game/host_memory.h"

namespace game {

// Radii, in the host's units (metres).
inline constexpr float kEnemyRadius = 15;
inline constexpr float kBossKillRadius = 25;

[[nodiscard]] bool kill_enemies(bool all, bool bosses);  // bosses: within their radius
[[nodiscard]] bool charm_enemies(bool all);
[[nodiscard]] bool damage_enemies(bool all);  // by a quarter of the maximum
[[nodiscard]] bool heal_enemies(bool all);    // by a quarter of the maximum
[[nodiscard]] bool full_heal_enemies(bool all);
[[nodiscard]] bool set_enemy_speed(bool bosses, float factor);  // all of them; 1 is normal

// Writes one character's HP. False when it can't be reached.
[[nodiscard]] bool set_character_hp(HostAddress character, std::int32_t hp) noexcept;

}  // namespace game
