// The request that an effect receives and the result that it returns.
#pragma once

#include <cstdint>
#include <string_view>

enum class DispatchResult : std::int32_t {
  Applied = 0,      // performed or, if timed, started
  Failed = 1,       // can't be performed now
  UnknownCode = 2,  // unknown family, or unknown argument (for spawns: Failed)
};

// A code split at its underscores: "weapl_dagger_3" is family "weapl", argument "dagger", level "3". Missing parts are
// empty; parts after the third are dropped.
struct EffectCode {
  std::string_view family;
  std::string_view argument;
  std::string_view level;
};

// A request, with its code already split.
struct EffectRequest {
  EffectCode code;
  std::int32_t quantity;  // at least 1
};

constexpr DispatchResult AppliedIf(bool done) noexcept {
  return done ? DispatchResult::Applied : DispatchResult::Failed;
}
