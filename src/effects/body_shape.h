// Effects on the player's body: its scale and its proportions. Worker thread.
#pragma once

#include <cstddef>

#include "effects/effect.h"
#include "game/chains.h"

// A run of consecutive floats in the body's scale or proportions.
struct BodyPart {
  game::HostAddress (*floats)() noexcept;
  std::size_t first, count;  // the floats that the effect changes: first index and number
  std::size_t undone;        // Undo resets this many floats, from index 0, to `neutral`
  float neutral;
};

inline constexpr BodyPart kAllAxes{&game::body_scale_ptr, 0, 3, 3, 1.0F};
inline constexpr BodyPart kWidth{&game::body_scale_ptr, 0, 1, 3, 1.0F};
inline constexpr BodyPart kHeight{&game::body_scale_ptr, 1, 1, 3, 1.0F};
inline constexpr BodyPart kDepth{&game::body_scale_ptr, 2, 1, 3, 1.0F};
// The neutral proportion is nearly 0, but not 0.
inline constexpr BodyPart kHeadOnly{&game::proportions_ptr, 0, 1, 1, 0.0004F};
inline constexpr BodyPart kWholeBody{&game::proportions_ptr, 0, 7, 7, 0.0004F};

// Sets the floats of `part` to `value`. Start succeeds if the body's scale or proportions can be found, even if nothing
// is written.
struct BodyShape {
  BodyPart part;
  float value;

  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};
