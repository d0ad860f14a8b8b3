// What the player is doing, from a few reads of the host. Nothing here writes to the host. Worker thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

[[nodiscard]] bool is_ready() noexcept;  // alive, and the scene byte's low seven bits readable and clear
[[nodiscard]] bool hp_readable() noexcept;
[[nodiscard]] bool is_alive() noexcept;    // HP readable and at least 1
[[nodiscard]] bool is_resting() noexcept;  // a resting animation plays

// True while the safe-area marker is among the player's special effects; logs when the answer changes.
[[nodiscard]] bool in_safe_area() noexcept;

// Writes one line about the player, with the state number `state`, to `buffer`: at most `size` bytes including the NUL.
// Unreadable values show as -1, an unreadable scene byte as 0x00?. May log, like `in_safe_area`.
void format_state(std::int32_t state, char* buffer, std::size_t size) noexcept;

// Forgets the last safe-area answer.
void forget_safe_area() noexcept;

}  // namespace game
