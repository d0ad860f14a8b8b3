// Items for the player by the host's own grant function. Worker thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "effects/argument_tables.h"
#include "effects/effect.h"

// Grants the item that the argument names, `count` at a time whatever the request's quantity. Its id is `category` +
// the row's number.
struct ItemGrant {
  std::span<const ItemRow> items;
  std::uint32_t category;
  std::uint32_t count;

  DispatchResult Start(const EffectRequest& request) const;
  std::vector<std::string_view> Keys() const;
};

// The category bits of upgrade materials.
inline constexpr std::uint32_t kGoods = 0x40000000;

// Grants one of the weapon that the argument names; the code's level is added to its id.
struct WeaponGrant {
  std::span<const ItemRow> weapons;

  DispatchResult Start(const EffectRequest& request) const;
  std::vector<std::string_view> Keys() const;
};
