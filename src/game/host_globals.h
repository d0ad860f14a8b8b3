// Addresses in the host's image.
#pragma once

#include "game/host_memory.h"

namespace game {

// Host addresses found by `init`; 0 until found. A field marked "static" holds the address of a global variable that
// points to the object.
struct HostGlobals {
  HostAddress moduleBase = 0;
  HostAddress wcm = 0;            // static: world character manager
  HostAddress gdm = 0;            // static: game data manager
  HostAddress gm = 0;             // static: game manager
  HostAddress efm = 0;            // static: event flag manager
  HostAddress lem = 0;            // static: warp context
  HostAddress fa = 0;             // static: only logged, not used
  HostAddress cdf = 0;            // the switch block itself, not a pointer to it
  HostAddress csr = 0;            // static: parameter table manager
  HostAddress warp = 0;           // warp function
  HostAddress item = 0;           // item grant function
  HostAddress itemReference = 0;  // static: item manager; if `itemIsLegacy`, address of a displacement to that static
  bool itemIsLegacy = false;
};

}  // namespace game
