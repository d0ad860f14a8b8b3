// A history: the bridge's own core between a host, an app and a clock that are drawn from a seed, and after every pass
// the rules. Everything runs on one thread, so a seed is all that a history depends on; what threads do to each other
// is not looked at here.
#pragma once

#include <cstdint>
#include <string>

#include "tests/fakes/app_link.h"
#include "tests/simulation/simulated_host.h"

struct Played {
  std::string failure;  // empty when the bridge kept to the rules; else what, where, and what happened before
  std::uint64_t passes = 0;
  std::uint64_t requests = 0;
  double seconds = 0;  // on the bridge's clock
};

// A thorough one writes its events down.
Played PlayHistory(SimulatedHost& host, AppLink& link, std::uint64_t seed, bool isThorough);
