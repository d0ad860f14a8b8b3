// What starts of timed effects keep for their undo: one slot each, shared by every effect that uses it.
#pragma once

#include <array>
#include <cstdint>

using Colour = std::array<std::uint8_t, 3>;          // red, green, blue
using AttributeBlock = std::array<std::int32_t, 8>;  // in the host's order

struct SavedValues {
  std::int32_t savedHp = 0;  // 0: nothing to restore
  Colour savedSkinColour{};
  Colour savedHairColour{};
  AttributeBlock savedStats{};
};

// The slots. Worker thread.
SavedValues& Saved() noexcept;
