// Characters put next to the player. The argument names the character; one that is not known is a failure like any
// other. Worker thread.
#pragma once

#include <string_view>
#include <vector>

#include "effects/effect.h"
#include "support/keyed_rows.h"

// One of the family operations of game/spawning.h, and the keys that it knows.
struct Spawn {
  bool (*operation)(std::string_view key);
  std::vector<std::string_view> (*keys)();

  DispatchResult Start(const EffectRequest& request) const;
  std::vector<std::string_view> Keys() const { return keys(); }
};

template <const auto& table>
std::vector<std::string_view> KeysIn() {
  return KeysOf(table);
}
