// The catalogue of effects: one table, from which everything about a code is derived.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "effects/effect_code.h"

enum class DispatchResult : std::int32_t {
  Applied = 0,      // performed; a timed effect has started
  Failed = 1,       // can't be performed now
  UnknownCode = 2,  // no such family, or no such argument of the family
};

enum class EffectKind {
  Instant,          // performed once, never undone
  Timed,            // maintained and undone when the whole code is the family's
  TimedByArgument,  // undone when sent as family, "_", argument
};

enum class InSafeArea { Runs, Waits };

// What a request asks of a family.
struct EffectRequest {
  EffectCode code;
  std::int32_t quantity;  // at least 1
};

// Carries an effect out.
//
// Performs the effect on the worker thread. Returns what the app is answered.
DispatchResult DispatchEffect(std::string_view code, std::int32_t quantity);

// True when a request for `code` with a duration is a timed effect.
[[nodiscard]] bool IsTimedEffect(std::string_view code) noexcept;

// True when `code` must wait while the player is in a safe area.
[[nodiscard]] bool IsBlockedInSafeArea(std::string_view code) noexcept;
