// Finds the addresses in the host that the effects need.
#pragma once

#include "game/host_globals.h"
#include "game/host_memory.h"

namespace game {

// Granting items needs two addresses. In the "legacy" variant, they are at these offsets from the module base. If
// either can't be read, the bridge uses the "tga" variant, which finds both by signature.
inline constexpr HostAddress kLegacyItemFunction = 0x5605B0;
inline constexpr HostAddress kLegacyItemReference = 0x5AB639;

// Searches the host's image and logs the addresses found. Returns true if the world character manager, the game data
// manager and the event flag manager are known; other addresses may still be 0. After the first success, returns true
// without searching. Any thread; only one call searches at a time.
[[nodiscard]] bool init() noexcept;

// Returns true once `init` has succeeded. Any thread.
[[nodiscard]] bool is_initialised() noexcept;

// Returns the addresses found so far. Any thread once `init` has succeeded; before that, only the thread that calls
// `init`.
[[nodiscard]] const HostGlobals& host_globals() noexcept;

// Clears all addresses, so that `init` searches again. Worker thread.
void forget_link() noexcept;

}  // namespace game
