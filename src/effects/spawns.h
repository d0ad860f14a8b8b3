// Characters put next to the player. The argument names the character; one that is not known is a failure like any
// other. Worker thread.
#pragma once

#include <string_view>

#include "effects/effect.h"

// One of the family operations of game/spawning.h.
struct Spawn {
  bool (*operation)(std::string_view key);

  DispatchResult Start(const EffectRequest& request) const;
};

// An allied spirit; refused when as many as the player may have are near.
struct SpiritSpawn {
  DispatchResult Start(const EffectRequest& request) const;
};
