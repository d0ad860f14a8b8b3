// Effects that warp the player, mark bosses as defeated and grant items. Worker thread.
#pragma once

#include <cstdint>
#include <span>

#include "effects/argument_tables.h"
#include "effects/effect.h"

// Warps the player to the grace that the argument names.
struct Warp {
  WarpTable table;

  DispatchResult Start(const EffectRequest& request) const;
};

// Warps the player to the grace that the host saved. Refused if none is saved.
struct ReturnToGrace {
  DispatchResult Start() const;
};

// Sets or clears the "defeated" flag of the boss that the argument names. Refused if the flag already has that value.
struct BossDefeat {
  bool defeated;
  std::span<const BossFlagRow> table = BossFlagTable;

  DispatchResult Start(const EffectRequest& request) const;
};

// Grants `count` of the item that the argument names; the request's quantity is ignored. The item's id is `category` +
// the `number` of its row.
struct ItemGrant {
  ItemTable table;
  std::uint32_t category;
  std::uint32_t count;

  DispatchResult Start(const EffectRequest& request) const;
};

// The category bits of upgrade materials.
inline constexpr std::uint32_t kGoods = 0x40000000;

// Grants one copy of the weapon that the argument names. The item id is the row's `number` plus the upgrade level from
// the effect code.
struct WeaponGrant {
  ItemTable table;

  DispatchResult Start(const EffectRequest& request) const;
};
