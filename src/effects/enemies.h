// Effects on the characters around the player, and characters put next to the player. Worker thread.
#pragma once

#include <string_view>
#include <vector>

#include "effects/effect.h"
#include "game/nearby_enemies.h"

enum class Targets { One, All };

// Kills the targets; with `bosses`, only bosses are targets. Refused when no target is near.
struct EnemyKill {
  Targets targets;
  bool bosses;

  DispatchResult Start() const { return AppliedIf(game::kill_enemies(targets == Targets::All, bosses)); }
};

// An operation of game/nearby_enemies.h with one argument: whether all are targets. Refused when no target is near.
struct EnemyChange {
  bool (*operation)(bool all);
  Targets targets;

  DispatchResult Start() const { return AppliedIf(operation(targets == Targets::All)); }
};

// All enemies, or all bosses, move `factor` times as fast. Refused when none is near.
struct EnemySpeed {
  bool bosses;
  float factor;

  DispatchResult Start() const { return AppliedIf(game::set_enemy_speed(bosses, factor)); }
};

// A spawn function of game/spawning.h, and the keys that it knows. An unknown key fails.
struct Spawn {
  bool (*operation)(std::string_view key);
  std::vector<std::string_view> (*keys)();

  DispatchResult Start(const EffectRequest& request) const { return AppliedIf(operation(request.code.argument)); }
};
