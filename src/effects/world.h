// Travel, defeated bosses and items, mostly named by the argument of a code. Worker thread.
#pragma once

#include <cstdint>
#include <span>

#include "effects/argument_tables.h"
#include "effects/effect.h"

// A warp to the grace that the argument names.
struct Warp {
  WarpTable table;

  DispatchResult Start(const EffectRequest& request) const;
};

// A warp to the grace that the host has saved for the player's return.
struct ReturnToGrace {
  DispatchResult Start() const;
};

// Marks the boss that the argument names as defeated or not. Refused when it already is.
struct BossDefeat {
  bool defeated;
  std::span<const BossFlagRow> table = BossFlagTable;

  DispatchResult Start(const EffectRequest& request) const;
};

// Grants the item that the argument names, `count` at a time, ignoring the request's quantity. Its id is `category` +
// the row's number.
struct ItemGrant {
  ItemTable table;
  std::uint32_t category;
  std::uint32_t count;

  DispatchResult Start(const EffectRequest& request) const;
};

// The category bits of upgrade materials.
inline constexpr std::uint32_t kGoods = 0x40000000;

// Grants one of the weapon that the argument names; the code's level is added to its id.
struct WeaponGrant {
  ItemTable table;

  DispatchResult Start(const EffectRequest& request) const;
};
