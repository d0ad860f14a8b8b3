// What the player has earned: level, new-game-plus cycle, attributes, runes. Worker thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect.h"

// One step up or down. Refused at `bound`: upwards when the value is at least that, downwards when it is at most that.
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

// Takes a few points from each attribute and deals them out again at random; their sum stays.
struct AttributeShuffle {
  DispatchResult Start() const;
};

// All attributes are `by` higher or lower, without bounds. Written once; the undo takes the change back only from those
// that still show it.
struct AttributeShift {
  std::int32_t by;

  DispatchResult Start() const;
  bool Undo() const;
};

// Adds `unit` runes (negative: takes them), multiplied by the request's quantity, within 0 to 999999999. Refused when
// the runes are already at that end.
struct RuneChange {
  std::int32_t unit;

  DispatchResult Start(const EffectRequest& request) const;
};
