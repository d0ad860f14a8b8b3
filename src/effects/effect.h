// What every effect is given and returns.
#pragma once

#include <cstdint>
#include <string_view>

enum class DispatchResult : std::int32_t {
  Applied = 0,      // performed; a timed effect has started
  Failed = 1,       // can't be performed now
  UnknownCode = 2,  // no such family, or no such argument of the family
};

// A code split at its underscores: "weapl_dagger_3" is family "weapl", argument "dagger", level "3". Missing parts are
// empty; parts after the third are dropped.
struct EffectCode {
  std::string_view family;
  std::string_view argument;
  std::string_view level;
};

// What a request asks of a family.
struct EffectRequest {
  EffectCode code;
  std::int32_t quantity;  // at least 1
};

// The result of an effect that knows its family and argument.
constexpr DispatchResult AppliedIf(bool done) noexcept {
  return done ? DispatchResult::Applied : DispatchResult::Failed;
}
