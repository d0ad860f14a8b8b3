#include "effects/travel.h"

#include <cstdint>

#include "game/chains.h"
#include "game/host_functions.h"
#include "support/keyed_rows.h"

DispatchResult Warp::Start(const EffectRequest& request) const {
  const WarpRow* row = FindRow(graces, request.code.argument);
  return row == nullptr ? DispatchResult::UnknownCode : AppliedIf(game::warp_to(row->graceId));
}

std::vector<std::string_view> Warp::Keys() const {
  return KeysOf(graces);
}

DispatchResult ReturnToGrace::Start() const {
  std::int32_t graceId = 0;
  return AppliedIf(game::read_game_man_i32(graceId) && graceId != 0 && game::warp_to(graceId));
}
