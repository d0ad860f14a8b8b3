// The player's current state, from a few reads of the host's memory. Nothing here writes to the host. Worker thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

[[nodiscard]] bool is_ready() noexcept;     // alive, and the scene byte is readable and shows no scene playing
[[nodiscard]] bool hp_readable() noexcept;  // any HP, even 0
[[nodiscard]] bool is_alive() noexcept;     // HP is readable and at least 1
[[nodiscard]] bool is_resting() noexcept;   // a resting animation is playing

// Returns true while the safe-area marker is among the player's special effects. Logs when the answer changes.
[[nodiscard]] bool in_safe_area() noexcept;

// Writes one line with the number `state` and the player's values to `buffer`, at most `size` bytes including the NUL.
// Shows unreadable values as -1, and an unreadable scene byte as 0x00?. Calls `in_safe_area`, which may log.
void format_state(std::int32_t state, char* buffer, std::size_t size) noexcept;

// Forgets the last answer of `in_safe_area`.
void forget_safe_area() noexcept;

}  // namespace game
