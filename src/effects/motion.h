// How the player moves and is seen: gravity, speed, sight, the host's switches. Worker thread.
#pragma once

#include <cstddef>

#include "effects/effect.h"

// No gravity while it lasts.
struct NoGravity {
  bool Apply() const;
  bool Undo() const;
};

// The player is not drawn.
struct Invisibility {
  bool Apply() const;
  bool Undo() const;
};

// The player's animations, and so the player, run `factor` times as fast.
struct PlayerSpeed {
  float factor;

  bool Apply() const;
  bool Undo() const;
};

// Enemies don't see the player: a patch of the host's code, made once.
struct HiddenFromEnemies {
  DispatchResult Start() const;
  bool Undo() const;
};

// One of the host's switch bytes is on.
struct HostSwitch {
  std::size_t index;

  bool Apply() const;
  bool Undo() const;
};
