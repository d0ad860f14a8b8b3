// What the world remembers of its bosses. Worker thread.
#pragma once

#include <string_view>
#include <vector>

#include "effects/effect.h"

// The boss that the argument names counts as defeated or not. Refused when it does already.
struct BossDefeat {
  bool defeated;

  DispatchResult Start(const EffectRequest& request) const;
  std::vector<std::string_view> Keys() const;
};
