// Effects on the player's looks, voice and equipment. Worker thread.
#pragma once

#include <cstdint>
#include <span>

#include "effects/argument_tables.h"
#include "effects/effect.h"
#include "game/chains.h"

// Switches the player between the two body types.
struct BodyTypeSwap {
  DispatchResult Start() const;
};

// Switches the player to the next voice, wrapping around after the last.
struct VoiceStep {
  DispatchResult Start() const;
};

// Gives the skin or the hair the colour that the argument names. Undo restores the colour that Start saved.
struct SetColour {
  bool hair;
  std::span<const ColourRow> table = ColourTable;

  DispatchResult Start(const EffectRequest& request) const;
  bool Undo() const;
};

inline constexpr std::int32_t kBareArmour[] = {-1, 10100, -1, 10300};
inline constexpr std::int32_t kBareHands[] = {110000, 110000, 110000, 110000, 110000, 110000};

// Removes the equipment in `slots` by writing the item ids in `bare`. Refused if all slots are already bare.
struct Stripping {
  game::HostAddress slots;  // offset of the first slot, for `game::player_data`
  std::span<const std::int32_t> bare;

  DispatchResult Start() const;
};
