#include "effects/world_flags.h"

#include <cstdint>

#include "effects/argument_tables.h"
#include "game/chains.h"
#include "support/keyed_rows.h"

DispatchResult BossDefeat::Start(const EffectRequest& request) const {
  const BossFlagRow* row = FindRow(kBossFlags, request.code.argument);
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

std::vector<std::string_view> BossDefeat::Keys() const {
  return KeysOf(kBossFlags);
}
