#include "effects/spawns.h"

DispatchResult Spawn::Start(const EffectRequest& request) const {
  return AppliedIf(operation(request.code.argument));
}
