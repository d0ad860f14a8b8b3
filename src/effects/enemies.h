// Effects on the characters near the player, and effects that spawn characters. Worker thread.
#pragma once

#include <string_view>
#include <vector>

#include "effects/effect.h"
#include "game/nearby_enemies.h"

enum class Targets { One, All };

// Kills one or all nearby enemies, or nearby bosses if `bosses` is true. Refused if none could be killed.
struct EnemyKill {
  Targets targets;
  bool bosses;

  DispatchResult Start() const { return AppliedIf(game::kill_enemies(targets == Targets::All, bosses)); }
};

// Calls a function from game/nearby_enemies.h for one or all of its targets. Refused if none could be changed.
struct EnemyChange {
  bool (*operation)(bool all);
  Targets targets;

  DispatchResult Start() const { return AppliedIf(operation(targets == Targets::All)); }
};

// Makes all nearby enemies, or nearby bosses if `bosses` is true, move `factor` times as fast. Refused if none could be
// changed.
struct EnemySpeed {
  bool bosses;
  float factor;

  DispatchResult Start() const { return AppliedIf(game::set_enemy_speed(bosses, factor)); }
};

// Spawns a character with a function from game/spawning.h. `keys` returns the arguments that the function accepts. An
// unknown argument gives Failed, not UnknownCode.
struct Spawn {
  bool (*operation)(std::string_view key);
  std::vector<std::string_view> (*keys)();

  DispatchResult Start(const EffectRequest& request) const { return AppliedIf(operation(request.code.argument)); }
};
