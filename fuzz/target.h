// What is fuzzed: functions that take any bytes at all and end the process when a promise about them is broken.
#pragma once

#include <span>
#include <string_view>

#include "fuzz/require.h"

namespace fuzz {

struct Target {
  std::string_view name;
  void (*run)(std::string_view input);
};

// All targets, by name.
[[nodiscard]] std::span<const Target> Targets() noexcept;

// The target of this name; null when there is none.
[[nodiscard]] const Target* FindTarget(std::string_view name) noexcept;

void ReadRequests(std::string_view input);    // what the app sends: the first byte says how it is cut
void ReadExecutable(std::string_view input);  // a file for sigcheck
void RunEffects(std::string_view input);      // lines for the host and the effects

}  // namespace fuzz
