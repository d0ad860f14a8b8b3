#include "effects/enemies.h"

#include "game/nearby_enemies.h"

DispatchResult EnemyKill::Start() const {
  return AppliedIf(game::kill_enemies(targets == Targets::All, bosses));
}

DispatchResult EnemyChange::Start() const {
  return AppliedIf(operation(targets == Targets::All));
}

DispatchResult EnemySpeed::Start() const {
  return AppliedIf(game::set_enemy_speed(bosses, factor));
}

DispatchResult Spawn::Start(const EffectRequest& request) const {
  return AppliedIf(operation(request.code.argument));
}
