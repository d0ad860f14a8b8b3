// Effects that change HP, FP or stamina once or hold them for a time. Worker thread.
#pragma once

#include <cstdint>

#include "effects/effect.h"

enum class Pool { Hp, Fp, Stamina };

enum class Direction { Up, Down };

// Raises or lowers a pool by a fraction of its maximum. Raising is refused if current / maximum is at least
// `threshold`, lowering if it is at most `threshold`.
struct AdjustPool {
  Pool pool;
  Direction direction;
  std::int32_t divisor;  // the change is maximum / divisor; a divisor of 0 fills or empties the pool
  float threshold;
  std::int32_t floor;  // the lowest value written

  DispatchResult Start() const;
};

// Sets HP to 0.
struct Death {
  DispatchResult Start() const;
};

enum class HeldHp { One, Maximum };

// Holds HP at 1 or at the maximum. Undo restores the HP that Start saved. Refused if HP is below 1 or can't be read.
struct HpHold {
  HeldHp hp;

  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};

enum class Fill { Empty, Full };

// Keeps FP or stamina empty or full. Never refused. The old value is not restored at the end.
struct PoolHold {
  Pool pool;
  Fill fill;

  DispatchResult Start() const;
  bool Apply() const;
};
