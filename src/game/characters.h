// The host's characters near the player, in two lists that persist between calls. A function that fills one may throw
// std::bad_alloc. Worker thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/chains.h"
#include "game/host_memory.h"

namespace game {

// Offsets in a character.
inline constexpr HostAddress kCharacterId = 0x60;    // uint32: parameter id
inline constexpr HostAddress kCharacterTeam = 0x6C;  // byte

// Team bytes.
inline constexpr std::uint8_t EnemyTeams[] = {6, 9, 21, 23, 24, 25, 27, 48, 51, 65};
inline constexpr std::uint8_t BossTeams[] = {7, 33};
inline constexpr std::uint8_t HostileTeams[] = {6, 7, 9, 21, 23, 24, 25, 27, 33, 48, 51, 65};

// Refills the working list from the host's character array: at most 512, up to the first entry that is 0 or can't be
// read. None if the array's bounds are invalid. Empties the nearby list.
void collect_characters();

// Keep only the characters of the working list with one of these teams or ids, in order.
void keep_teams(std::span<const std::uint8_t> teams);
void keep_ids(std::span<const std::uint32_t> ids);

// Refills the nearby list with those of the working list at most `radius` metres from the player. A character whose
// position can't be read is not near; without the player's position none is.
void select_nearby(float radius);

// Makes the nearby characters the working list.
void keep_nearby();

// Leaves the targets in the nearby list: the characters of these teams within the radius, or one of them at random
// unless `all` is set. True when there is any.
[[nodiscard]] bool pick_targets(bool all, std::span<const std::uint8_t> teams, float radius);

[[nodiscard]] const std::vector<HostAddress>& characters() noexcept;
[[nodiscard]] const std::vector<HostAddress>& nearby() noexcept;

// Empties both lists.
void clear_characters() noexcept;

}  // namespace game
