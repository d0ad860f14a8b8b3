// How the player looks, sounds and is dressed. Worker thread.
#pragma once

#include <cstdint>
#include <span>

#include "effects/argument_tables.h"
#include "effects/effect.h"
#include "game/chains.h"

// Switches to the other of the two body types.
struct BodyTypeSwap {
  DispatchResult Start() const;
};

// Switches to the next voice; after the last, to the first.
struct VoiceStep {
  DispatchResult Start() const;
};

// Gives the skin or the hair the colour that the argument names. The undo restores the colour it had at the start.
struct SetColour {
  bool hair;
  std::span<const ColourRow> table = ColourTable;

  DispatchResult Start(const EffectRequest& request) const;
  bool Undo() const;
};

inline constexpr std::int32_t kBareArmour[] = {-1, 10100, -1, 10300};
inline constexpr std::int32_t kBareHands[] = {110000, 110000, 110000, 110000, 110000, 110000};

// Empties the slots, as on a character without equipment. Refused when they are already empty.
struct Stripping {
  game::HostAddress slots;  // offset of `game::player_data`
  std::span<const std::int32_t> bare;

  DispatchResult Start() const;
};
