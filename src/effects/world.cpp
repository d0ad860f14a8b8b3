#include "effects/world.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "game/chains.h"
#include "game/host_functions.h"
#include "support/keyed_rows.h"

namespace {

// Returns the number at the start of `level`, clamped to 32 bits, or 0 if it does not start with a number.
std::int32_t LevelNumber(std::string_view level) {
  using Limits = std::numeric_limits<std::int32_t>;
  const long long number = std::strtoll(std::string(level).c_str(), nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long long>(number, Limits::min(), Limits::max()));
}

}  // namespace

DispatchResult Warp::Start(const EffectRequest& request) const {
  const WarpRow* row = FindRow(table, request.code.argument);
  return row == nullptr ? DispatchResult::UnknownCode : AppliedIf(game::warp_to(row->graceId));
}

DispatchResult ReturnToGrace::Start() const {
  std::int32_t graceId = 0;
  return AppliedIf(game::read_game_man_i32(graceId) && graceId != 0 && game::warp_to(graceId));
}

DispatchResult BossDefeat::Start(const EffectRequest& request) const {
  const BossFlagRow* row = FindRow(table, request.code.argument);
  if (row == nullptr) {
    return DispatchResult::UnknownCode;
  }
  std::uint8_t flags = 0;
  if (!game::read_flag_byte(row->offset, flags)) {
    return DispatchResult::Failed;
  }
  const auto mask = static_cast<std::uint8_t>(1U << row->bit);
  if (((flags & mask) != 0) == defeated) {
    return DispatchResult::Failed;
  }
  return AppliedIf(game::write_flag_byte(row->offset, static_cast<std::uint8_t>(flags ^ mask)));
}

DispatchResult ItemGrant::Start(const EffectRequest& request) const {
  const ItemRow* row = FindRow(table, request.code.argument);
  return row == nullptr ? DispatchResult::UnknownCode : AppliedIf(game::grant_item(row->number + category, count));
}

DispatchResult WeaponGrant::Start(const EffectRequest& request) const {
  const ItemRow* row = FindRow(table, request.code.argument);
  if (row == nullptr) {
    return DispatchResult::UnknownCode;
  }
  // The level may be negative, so the id is computed with unsigned arithmetic, which wraps.
  const auto level = static_cast<std::uint32_t>(LevelNumber(request.code.level));
  return AppliedIf(game::grant_item(row->number + level, 1));
}
