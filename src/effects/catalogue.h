// The catalogue of effects as a request meets it. Worker thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "effects/effect.h"

// Performs the effect that `code` names, or starts it when it is timed. `quantity` is at least 1; most effects are
// performed once whatever it is. The result is not logged. Throws std::bad_alloc, with nothing performed.
DispatchResult DispatchEffect(std::string_view code, std::int32_t quantity);

// True when a request for `code` with a duration is a timed effect.
[[nodiscard]] bool IsTimedEffect(std::string_view code) noexcept;

// True when `code` must wait while the player is in a safe area.
[[nodiscard]] bool IsBlockedInSafeArea(std::string_view code) noexcept;
