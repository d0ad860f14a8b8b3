#include "effects/spawns.h"

#include <cstdint>

#include "game/spawn_tables.h"
#include "game/spawning.h"

namespace {

constexpr std::int32_t kMostSpirits = 6;

}  // namespace

DispatchResult Spawn::Start(const EffectRequest& request) const {
  return AppliedIf(operation(request.code.argument));
}

DispatchResult SpiritSpawn::Start(const EffectRequest& request) const {
  return AppliedIf(game::count_spirits() < kMostSpirits && game::spawn_a(request.code.argument));
}

std::vector<std::string_view> SpiritSpawn::Keys() const {
  return KeysOf(game::kSpawnATable);
}
