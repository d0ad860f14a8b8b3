// The player's current state, from a few reads of the host's memory. Nothing here writes to the host. Worker thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

[[nodiscard]] bool is_ready() noexcept;     // alive, and no scene is playing; false if the scene byte can't be read
[[nodiscard]] bool hp_readable() noexcept;  // true for any HP, even 0
[[nodiscard]] bool is_alive() noexcept;     // HP is readable and at least 1
[[nodiscard]] bool is_resting() noexcept;   // a resting animation is playing

// Returns true while the safe-area marker is among the player's special effects. Logs the first answer and each change.
// If the list of special effects is empty or can't be found, returns false without logging.
[[nodiscard]] bool in_safe_area() noexcept;

// Writes one line with the number `state` and the player's values to `buffer`, at most `size` bytes including the NUL.
// Shows unreadable HP and animation values as -1, and an unreadable scene byte as `0x00?`. Calls `in_safe_area`, which
// may log.
void format_state(std::int32_t state, char* buffer, std::size_t size) noexcept;

// Forgets the last answer of `in_safe_area`.
void forget_safe_area() noexcept;

}  // namespace game
