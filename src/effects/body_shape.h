// The shape of the player's body: its scale and its proportions. Worker thread.
#pragma once

#include <cstddef>

#include "effects/effect.h"
#include "game/chains.h"

// Some of the neighbouring floats that make the body's scale or its proportions.
struct BodyPart {
  game::HostAddress (*floats)() noexcept;
  std::size_t first, count;  // the floats that a shape changes
  std::size_t undone;        // how many of them the undo makes neutral, from the first
  float neutral;
};

inline constexpr BodyPart kAllAxes{&game::body_scale_ptr, 0, 3, 3, 1.0F};
inline constexpr BodyPart kWidth{&game::body_scale_ptr, 0, 1, 3, 1.0F};
inline constexpr BodyPart kHeight{&game::body_scale_ptr, 1, 1, 3, 1.0F};
inline constexpr BodyPart kDepth{&game::body_scale_ptr, 2, 1, 3, 1.0F};
// The neutral proportion is nearly 0, but not 0.
inline constexpr BodyPart kHeadOnly{&game::proportions_ptr, 0, 1, 1, 0.0004F};
inline constexpr BodyPart kWholeBody{&game::proportions_ptr, 0, 7, 7, 0.0004F};

// A part of the body has this value. Starts on any player that can be reached: whether the value could be written does
// not change the answer.
struct BodyShape {
  BodyPart part;
  float value;

  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};
