// A function that handles its own fault, as compilers of the host's system build it.
#pragma once

#include <cstdint>

// Returns, having faulted and added 1 to the count.
extern "C" void HandleOwnFault(std::uint64_t* count);
