// Selects host characters. Two lists persist between calls: the working list and the nearby list. A function that fills
// a list may throw std::bad_alloc. Worker thread.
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

// Values of the team byte.
inline constexpr std::uint8_t EnemyTeams[] = {6, 9, 21, 23, 24, 25, 27, 48, 51, 65};
inline constexpr std::uint8_t BossTeams[] = {7, 33};
inline constexpr std::uint8_t HostileTeams[] = {6, 7, 9, 21, 23, 24, 25, 27, 33, 48, 51, 65};

// Refills the working list from the host's character array, with at most 512 characters. Stops at the first entry that
// is 0 or can't be read. The list stays empty if the array's bounds are unreadable or invalid. Also empties the nearby
// list.
void collect_characters();

// Keep only those characters in the working list that have one of these teams or ids. The order does not change.
void keep_teams(std::span<const std::uint8_t> teams);
void keep_ids(std::span<const std::uint32_t> ids);

// Refills the nearby list with the characters of the working list that are at most `radius` metres from the player.
// Skips characters whose position can't be read. If the player's position can't be read, the list stays empty.
void select_nearby(float radius);

// Copies the nearby list to the working list.
void keep_nearby();

// Refills both lists. Afterwards, the nearby list contains the targets: all characters of these teams within `radius`
// metres of the player, or one of them at random if `all` is false. Returns true if there is any target.
[[nodiscard]] bool pick_targets(bool all, std::span<const std::uint8_t> teams, float radius);

[[nodiscard]] const std::vector<HostAddress>& characters() noexcept;  // the working list
[[nodiscard]] const std::vector<HostAddress>& nearby() noexcept;      // the nearby list

// Empties both lists.
void clear_characters() noexcept;

}  // namespace game
