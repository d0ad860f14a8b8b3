// Warps to graces by the host's own warp function. Worker thread.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "effects/argument_tables.h"
#include "effects/effect.h"

// To the grace that the argument names.
struct Warp {
  std::span<const WarpRow> graces;

  DispatchResult Start(const EffectRequest& request) const;
  std::vector<std::string_view> Keys() const;
};

// To the grace that the host keeps for the player's return.
struct ReturnToGrace {
  DispatchResult Start() const;
};
