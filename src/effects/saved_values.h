// Values that timed effects save when they start and use when they are undone. All effects on the same value share one
// variable. Worker thread.
#pragma once

#include <array>
#include <cstdint>

using Colour = std::array<std::uint8_t, 3>;          // red, green, blue
using AttributeBlock = std::array<std::int32_t, 8>;  // in the host's order

inline constinit std::int32_t SavedHp = 0;  // 0: nothing to restore
inline constinit Colour SavedSkinColour{};
inline constinit Colour SavedHairColour{};
inline constinit AttributeBlock SavedStats{};

inline void ForgetSavedValues() noexcept {
  SavedHp = 0;
  SavedSkinColour = {};
  SavedHairColour = {};
  SavedStats = {};
}
