// Finds, once per process, where the host keeps what the effects need.
#pragma once

#include "game/host_globals.h"
#include "game/host_memory.h"

namespace game {

// Offsets of the "legacy" item variant from the module base.
inline constexpr HostAddress kLegacyItemFunction = 0x5605B0;
inline constexpr HostAddress kLegacyItemReference = 0x5AB639;

// Searches the host's image and logs what was found. True, at once, after the first success: the world character
// manager, the game data manager and the event flag manager are known. What else is missing stays 0. Any thread; only
// one call searches at a time.
[[nodiscard]] bool init() noexcept;

// True once `init` has succeeded. Any thread.
[[nodiscard]] bool is_initialised() noexcept;

// The addresses found. The thread that calls `init`; any thread once that has succeeded.
[[nodiscard]] const HostGlobals& host_globals() noexcept;

// Forgets everything found. Worker thread.
void forget_link() noexcept;

}  // namespace game
