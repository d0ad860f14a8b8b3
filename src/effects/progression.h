// Effects on the player's level, new-game-plus cycle, attributes and runes. Worker thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect.h"

// One step up or down. A step up is refused if the value is at least `bound`, a step down if it is at most `bound`.
struct Step {
  std::int32_t by;  // 1 or -1
  std::int32_t bound;
};

struct LevelStep {
  Step step;

  DispatchResult Start() const;
};

struct CycleStep {
  Step step;

  DispatchResult Start() const;
};

// In the order of the host's attribute block.
enum class Attribute : std::size_t { Vigor, Mind, Endurance, Strength, Dexterity, Intelligence, Faith, Arcane };

struct AttributeStep {
  Attribute attribute;
  Step step;

  DispatchResult Start() const;
};

// Takes a few points from each attribute and distributes them again at random. The total does not change.
struct AttributeShuffle {
  DispatchResult Start() const;
};

// Start adds `by` to every attribute once, without bounds. Undo subtracts `by` from each attribute that still shows the
// change.
struct AttributeShift {
  std::int32_t by;

  DispatchResult Start() const;
  bool Undo() const;
};

// Adds `unit` times the request's quantity to the runes, up to 999999999 or, if `unit` is negative, down to 0. Refused
// if the runes are already at that limit.
struct RuneChange {
  std::int32_t unit;

  DispatchResult Start(const EffectRequest& request) const;
};
