// A function that handles its own fault, as compilers of the host's system build it.
#pragma once

#include <cstdint>

// Faults, adds 1 to the count and returns.
extern "C" void HandleOwnFault(std::uint64_t* count);
