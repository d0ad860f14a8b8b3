// HP, FP and stamina: changed once, or held while an effect lasts. Worker thread.
#pragma once

#include <cstdint>

#include "effects/effect.h"

enum class Pool { Hp, Fp, Stamina };

enum class Direction { Up, Down };

// Raises or lowers a pool by a part of its maximum. Refused when the pool is at least `threshold` of its maximum on the
// way up, or at most that on the way down.
struct AdjustPool {
  Pool pool;
  Direction direction;
  std::int32_t divisor;  // the part is maximum / divisor; 0: all the way
  float threshold;
  std::int32_t floor;  // never below

  DispatchResult Start() const;
};

// HP 0.
struct Death {
  DispatchResult Start() const;
};

enum class HeldHp { One, Maximum };

// HP stays there; the undo restores the HP of the start. Refused for a player without HP.
struct HpHold {
  HeldHp hp;

  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};

enum class Fill { Empty, Full };

// FP or stamina stays empty or full. The undo restores nothing, and a start is never refused.
struct PoolHold {
  Pool pool;
  Fill fill;

  DispatchResult Start() const;
  bool Apply() const;
};
