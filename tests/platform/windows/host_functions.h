// Functions that handle their own fault, or leave the system no way from frame to frame to whoever called them.
#pragma once

#include <cstdint>

extern "C" {

// Returns, having faulted and added 1 to the count: as compilers of the host's system build it.
void HandleOwnFault(std::uint64_t* count);

// Two places amid functions as a compiler makes them, behind what these put on the stack: one faults there, the other
// takes it off and returns to something else.
void FaultAmidFunction();
void ReturnAmidFunction();

// Says nothing about its frame, which is full of addresses of code, and faults.
void FaultOnAFalseTrail();
}
