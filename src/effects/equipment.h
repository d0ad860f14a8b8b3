// What the player wears and holds. Worker thread.
#pragma once

#include <cstdint>
#include <span>

#include "effects/effect.h"
#include "game/chains.h"

inline constexpr std::int32_t kBareArmour[] = {-1, 10100, -1, 10300};
inline constexpr std::int32_t kBareHands[] = {110000, 110000, 110000, 110000, 110000, 110000};

// The slots hold what a character without equipment has. Refused when they do already.
struct Stripping {
  game::HostAddress slots;  // offset of `game::player_data`
  std::span<const std::int32_t> bare;

  DispatchResult Start() const;
};
