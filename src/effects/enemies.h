// Effects on the hostile characters around the player. Each is refused when none is near. Worker thread.
#pragma once

#include "effects/effect.h"

enum class Targets { One, All };

// Targets die; with `bosses`, only bosses are targets.
struct EnemyKill {
  Targets targets;
  bool bosses;

  DispatchResult Start() const;
};

// One of the operations of game/nearby_enemies.h that take nothing but whether all are targets.
struct EnemyChange {
  bool (*operation)(bool all);
  Targets targets;

  DispatchResult Start() const;
};

// All enemies, or all bosses, move `factor` times as fast.
struct EnemySpeed {
  bool bosses;
  float factor;

  DispatchResult Start() const;
};
