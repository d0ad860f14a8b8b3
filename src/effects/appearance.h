// How the player looks, sounds and is dressed. Worker thread.
#pragma once

#include <cstdint>
#include <span>

#include "effects/argument_tables.h"
#include "effects/effect.h"
#include "game/chains.h"

// The other of the two body types.
struct BodyTypeSwap {
  DispatchResult Start() const;
};

// The next voice, after the last the first.
struct VoiceStep {
  DispatchResult Start() const;
};

// Skin or hair has the colour that the argument names; the undo puts the colour of the start back.
struct SetColour {
  bool hair;
  std::span<const ColourRow> table = ColourTable;

  DispatchResult Start(const EffectRequest& request) const;
  bool Undo() const;
};

inline constexpr std::int32_t kBareArmour[] = {-1, 10100, -1, 10300};
inline constexpr std::int32_t kBareHands[] = {110000, 110000, 110000, 110000, 110000, 110000};

// The slots hold what a character without equipment has. Refused when they do already.
struct Stripping {
  game::HostAddress slots;  // offset of `game::player_data`
  std::span<const std::int32_t> bare;

  DispatchResult Start() const;
};
