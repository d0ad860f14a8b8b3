// What the host does of its own.
#pragma once

#include <cstdint>
#include <string>

#include "tests/simulation/bridge_rules.h"
#include "tests/simulation/host_image.h"
#include "tests/simulation/random.h"

inline constexpr std::uint32_t kHostEvents = 23;

// The event is one of so many, and as likely as it has numbers. Empty, or what the bridge had wrongly changed of
// characters that leave.
std::string ActAsHost(std::uint32_t event, HostImage& host, Random& random, BridgeRules& rules);
