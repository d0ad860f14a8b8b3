// Effects on the player's gravity, speed and visibility, and on the host's switches. Worker thread.
#pragma once

#include <cstddef>

#include "effects/effect.h"

struct NoGravity {
  bool Apply() const;
  bool Undo() const;
};

// Stops the host from drawing the player.
struct Invisibility {
  bool Apply() const;
  bool Undo() const;
};

// Plays the player's animations `factor` times as fast, so the player also moves that much faster or slower.
struct PlayerSpeed {
  float factor;

  bool Apply() const;
  bool Undo() const;
};

// Start patches the host's sight check, and Undo restores it.
struct HiddenFromEnemies {
  DispatchResult Start() const;
  bool Undo() const;
};

// Turns on one of the host's switch bytes.
struct HostSwitch {
  std::size_t index;

  bool Apply() const;
  bool Undo() const;
};
