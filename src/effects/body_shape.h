// The shape of the player's body: its scale and its proportions. Worker thread.
#pragma once

#include <cstddef>

#include "effects/effect.h"
#include "game/chains.h"

// A range of neighbouring floats of the body's scale or its proportions.
struct BodyPart {
  game::HostAddress (*floats)() noexcept;
  std::size_t first, count;  // the floats that the effect changes
  std::size_t undone;        // how many of them, from the first, the undo resets to neutral
  float neutral;
};

inline constexpr BodyPart kAllAxes{&game::body_scale_ptr, 0, 3, 3, 1.0F};
inline constexpr BodyPart kWidth{&game::body_scale_ptr, 0, 1, 3, 1.0F};
inline constexpr BodyPart kHeight{&game::body_scale_ptr, 1, 1, 3, 1.0F};
inline constexpr BodyPart kDepth{&game::body_scale_ptr, 2, 1, 3, 1.0F};
// The neutral proportion is nearly 0, but not 0.
inline constexpr BodyPart kHeadOnly{&game::proportions_ptr, 0, 1, 1, 0.0004F};
inline constexpr BodyPart kWholeBody{&game::proportions_ptr, 0, 7, 7, 0.0004F};

// Sets a part of the body to this value. The start succeeds for any player that can be reached, even if the value could
// not be written.
struct BodyShape {
  BodyPart part;
  float value;

  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};
