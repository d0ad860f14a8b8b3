// The shape of the player's body: its scale and its proportions. Both start on any player that can be reached; whether
// the values could be written does not change the answer. Worker thread.
#pragma once

#include <cstddef>

#include "effects/effect.h"

// Neighbours in the order width, height, depth.
struct Axes {
  std::size_t first, count;
};

inline constexpr Axes kAllAxes{0, 3};
inline constexpr Axes kWidth{0, 1};
inline constexpr Axes kHeight{1, 1};
inline constexpr Axes kDepth{2, 1};

// The body is `factor` times its normal size along these axes; the undo puts all three back.
struct BodyScale {
  Axes axes;
  float factor;

  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};

inline constexpr std::size_t kHeadOnly = 1;
inline constexpr std::size_t kWholeBody = 7;

// The first `count` body proportions have this value; the first of them is the head's.
struct BodyProportions {
  std::size_t count;
  float value;

  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};
