// The host's characters near the player, in two lists that stay between calls. A function that fills one throws
// std::bad_alloc when it finds no room. Worker thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/chains.h"
#include "game/host_memory.h"

namespace game {

// Offsets of a character, for the operations on it.
inline constexpr HostAddress kCharacterId = 0x60;    // uint32: parameter id
inline constexpr HostAddress kCharacterTeam = 0x6C;  // byte

// Team bytes.
inline constexpr std::uint8_t EnemyTeams[] = {6, 9, 21, 23, 24, 25, 27, 48, 51, 65};
inline constexpr std::uint8_t BossTeams[] = {7, 33};
inline constexpr std::uint8_t HostileTeams[] = {6, 7, 9, 21, 23, 24, 25, 27, 33, 48, 51, 65};

// Refills the working list from the host's character array: at most 512, and none from the first on that is 0 or can't
// be read; none at all from an array that makes no sense. Empties the nearby list.
void collect_characters();

// Keep, in order, the characters of the working list with one of these teams or ids; unreadable ones go.
void keep_teams(std::span<const std::uint8_t> teams);
void keep_ids(std::span<const std::uint32_t> ids);

// Refills the nearby list with the characters of the working list at most `radius`, in the host's units, from the
// player; one whose position can't be read is not near, and none is when the player's can't.
void select_nearby(float radius);

// Makes the nearby characters the working list.
void keep_nearby();

// Collects, keeps the teams, selects nearby, and unless `all` is set and with at least two left, picks one at random.
// True when any target is left; they are then the nearby list.
[[nodiscard]] bool pick_targets(bool all, std::span<const std::uint8_t> teams, float radius);

[[nodiscard]] const std::vector<HostAddress>& characters() noexcept;
[[nodiscard]] const std::vector<HostAddress>& nearby() noexcept;

// Empties both lists.
void clear_characters() noexcept;

}  // namespace game
