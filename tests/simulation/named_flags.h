// The event-flag bytes that the bridge may look at or change.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

#include "effects/argument_tables.h"

inline constexpr auto kNamedFlags = [] {
  std::array<std::size_t, std::size(kBossFlags) + 1> offsets{0x113};  // the scene's first
  for (std::size_t i = 0; i < std::size(kBossFlags); ++i) {
    offsets[i + 1] = static_cast<std::size_t>(kBossFlags[i].offset);
  }
  return offsets;
}();
