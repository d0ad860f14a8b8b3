// Where the host keeps what the effects need; found once per process.
#pragma once

#include "game/host_memory.h"

namespace game {

// Host addresses found by `init`; 0 until found. "Static" means the address of the host's variable, not its value.
struct HostGlobals {
  HostAddress moduleBase = 0;
  HostAddress wcm = 0;            // static: world character manager
  HostAddress gdm = 0;            // static: game data manager
  HostAddress gm = 0;             // static: game manager
  HostAddress efm = 0;            // static: event flag manager
  HostAddress lem = 0;            // static: warp context
  HostAddress fa = 0;             // static: logged only
  HostAddress cdf = 0;            // the switch block itself
  HostAddress csr = 0;            // static: parameter table manager
  HostAddress warp = 0;           // warp function
  HostAddress item = 0;           // item grant function
  HostAddress itemReference = 0;  // legacy: displacement that refers to the item manager's static; tga: that static
  bool itemIsLegacy = false;
};

// Offsets of the "legacy" item variant from the module base.
inline constexpr HostAddress kLegacyItemFunction = 0x5605B0;
inline constexpr HostAddress kLegacyItemReference = 0x5AB639;

// Searches the host's image and logs what was found. True, at once, after the first success: the world character
// manager, the game data manager and the event flag manager are known. Whatever else is missing stays 0. Any thread;
// two calls do not search at once.
[[nodiscard]] bool init() noexcept;

// True once `init` has succeeded. Any thread.
[[nodiscard]] bool is_initialised() noexcept;

// What has been found. The thread that calls `init`; any, once that has succeeded.
[[nodiscard]] const HostGlobals& host_globals() noexcept;

// Forgets everything found, as at load. Worker thread.
void forget_link() noexcept;

}  // namespace game
