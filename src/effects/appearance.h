// How the player looks and sounds. Worker thread.
#pragma once

#include <string_view>
#include <vector>

#include "effects/effect.h"
#include "effects/saved_values.h"
#include "game/host_memory.h"

// The other of the two body types.
struct BodyTypeSwap {
  DispatchResult Start() const;
};

// The next voice, after the last the first.
struct VoiceStep {
  DispatchResult Start() const;
};

// Skin or hair has the colour that the argument names; the undo puts the colour of the start back. The host redraws
// when the toggle changes.
struct ColourChange {
  game::HostAddress colour;  // offsets of `game::player_data`
  game::HostAddress toggle;
  Colour SavedValues::*saved;

  DispatchResult Start(const EffectRequest& request) const;
  bool Undo() const;
  std::vector<std::string_view> Keys() const;
};
