#include "effects/pools.h"

#include <algorithm>
#include <cstddef>

#include "effects/saved_values.h"
#include "game/chains.h"
#include "game/player_state.h"

namespace {

// In the order of `Pool`.
constexpr game::HostAddress (*kCurrent[])() noexcept = {&game::hp_ptr, &game::mp_ptr, &game::sp_ptr};
constexpr game::HostAddress (*kMaximum[])() noexcept = {&game::max_hp_ptr, &game::max_mp_ptr, &game::max_sp_ptr};

game::HostAddress CurrentAddress(Pool pool) noexcept {
  return kCurrent[static_cast<std::size_t>(pool)]();
}

game::HostAddress MaximumAddress(Pool pool) noexcept {
  return kMaximum[static_cast<std::size_t>(pool)]();
}

bool FillUp(Pool pool) noexcept {
  std::int32_t maximum = 0;
  return game::read_value(MaximumAddress(pool), maximum) && game::write_value(CurrentAddress(pool), maximum);
}

}  // namespace

DispatchResult AdjustPool::Start() const {
  const game::HostAddress address = CurrentAddress(pool);
  std::int32_t current = 0;
  std::int32_t maximum = 0;
  if (!game::read_value(address, current) || !game::read_value(MaximumAddress(pool), maximum) || maximum <= 0) {
    return DispatchResult::Failed;
  }
  const bool raise = direction == Direction::Up;
  const float ratio = static_cast<float>(current) / static_cast<float>(maximum);
  if (raise ? ratio >= threshold : threshold >= ratio) {
    return DispatchResult::Failed;
  }
  std::int64_t wanted = raise ? maximum : 0;
  if (divisor != 0) {
    const std::int64_t step = maximum / divisor;
    wanted = raise ? current + step : current - step;
  }
  // The floor wins over a lower maximum.
  wanted = std::max<std::int64_t>(std::min<std::int64_t>(wanted, maximum), floor);
  return AppliedIf(game::write_value(address, static_cast<std::int32_t>(wanted)));
}

DispatchResult Death::Start() const {
  return AppliedIf(game::write_value(game::hp_ptr(), std::int32_t{0}));
}

DispatchResult HpHold::Start() const {
  if (!game::read(game::hp_ptr(), &SavedHp, sizeof SavedHp) || SavedHp <= 0) {
    return DispatchResult::Failed;
  }
  (void)Apply();
  return DispatchResult::Applied;
}

bool HpHold::Apply() const {
  const game::HostAddress address = game::hp_ptr();
  std::int32_t current = 0;
  if (!game::read_value(address, current)) {
    return false;
  }
  if (hp == HeldHp::Maximum) {
    return current <= 0 || FillUp(Pool::Hp);
  }
  return current <= 1 || game::write_value(address, std::int32_t{1});
}

bool HpHold::Undo() const {
  if (SavedHp > 0) {
    (void)game::write_value(game::hp_ptr(), SavedHp);
  }
  SavedHp = 0;
  return true;
}

DispatchResult PoolHold::Start() const {
  if (game::is_alive()) {
    (void)Apply();
  }
  return DispatchResult::Applied;
}

bool PoolHold::Apply() const {
  return fill == Fill::Full ? FillUp(pool) : game::write_value(CurrentAddress(pool), std::int32_t{0});
}
