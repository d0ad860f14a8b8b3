// What the host does of its own.
#pragma once

#include <string_view>

#include "tests/simulation/host_image.h"
#include "tests/simulation/random.h"

// Has the host do something, and tells what. Throws when the bridge had wrongly changed a character that leaves.
std::string_view ActAsHost(HostImage& host, Random& random);
