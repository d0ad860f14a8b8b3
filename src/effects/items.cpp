#include "effects/items.h"

#include "game/item_grants.h"
#include "support/keyed_rows.h"

DispatchResult ItemGrant::Start(const EffectRequest& request) const {
  const ItemRow* row = FindRow(items, request.code.argument);
  return row == nullptr ? DispatchResult::UnknownCode : AppliedIf(game::grant_item(row->number + category, count));
}

std::vector<std::string_view> ItemGrant::Keys() const {
  return KeysOf(items);
}

DispatchResult WeaponGrant::Start(const EffectRequest& request) const {
  const ItemRow* row = FindRow(weapons, request.code.argument);
  if (row == nullptr) {
    return DispatchResult::UnknownCode;
  }
  // The level may be negative; ids are counted in unsigned numbers that wrap.
  const auto level = static_cast<std::uint32_t>(LevelNumber(request.code.level));
  return AppliedIf(game::grant_item(row->number + level, 1));
}

std::vector<std::string_view> WeaponGrant::Keys() const {
  return KeysOf(weapons);
}
