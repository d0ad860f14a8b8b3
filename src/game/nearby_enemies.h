// Effects on the hostile characters near the player. Each effect changes all targets, or one at random if `all` is
// false. Damaging and healing affect bosses too. Each effect returns true if it changed at least one target. Each may
// throw std::bad_alloc, with nothing written. Worker thread.
#pragma once

#include <cstdint>

#include "game/host_memory.h"

namespace game {

// Radii, in the host's units (metres).
inline constexpr float kEnemyRadius = 15;
inline constexpr float kBossKillRadius = 25;

[[nodiscard]] bool kill_enemies(bool all, bool bosses);  // if `bosses`, only bosses, within kBossKillRadius
[[nodiscard]] bool charm_enemies(bool all);
[[nodiscard]] bool damage_enemies(bool all);  // by a quarter of maximum HP
[[nodiscard]] bool heal_enemies(bool all);    // by a quarter of maximum HP
[[nodiscard]] bool full_heal_enemies(bool all);
[[nodiscard]] bool set_enemy_speed(bool bosses, float factor);  // changes all targets; factor 1 is normal

// Writes one character's HP. Returns false if it can't be written.
[[nodiscard]] bool set_character_hp(HostAddress character, std::int32_t hp) noexcept;

}  // namespace game
