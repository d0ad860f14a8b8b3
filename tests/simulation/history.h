// A history: the bridge's core between a host, an app and a clock that are drawn from a seed. The rules are checked
// after every pass. Everything runs on one thread, so a history depends on its seed alone.
#pragma once

#include <cstdint>
#include <string>

#include "tests/fakes/app_link.h"
#include "tests/simulation/simulated_host.h"

struct Played {
  std::string failure;  // empty when the bridge kept to the rules
  std::uint64_t passes = 0;
  std::uint64_t requests = 0;
  double seconds = 0;  // on the bridge's clock
};

// A thorough one adds its last events to the failure.
Played PlayHistory(SimulatedHost& host, AppLink& link, std::uint64_t seed, bool isThorough);
