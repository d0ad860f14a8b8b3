// What every effect is asked and answers.
#pragma once

#include <cstdint>

#include "effects/effect_code.h"

enum class DispatchResult : std::int32_t {
  Applied = 0,      // performed; a timed effect has started
  Failed = 1,       // can't be performed now
  UnknownCode = 2,  // no such family, or no such argument of the family
};

// What a request asks of a family.
struct EffectRequest {
  EffectCode code;
  std::int32_t quantity;  // at least 1
};

// The answer of an effect that knows its family and argument: whether it could be done.
constexpr DispatchResult AppliedIf(bool done) noexcept {
  return done ? DispatchResult::Applied : DispatchResult::Failed;
}
