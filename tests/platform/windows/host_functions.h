// Functions that handle their own fault, or leave the system no way from frame to frame to whoever called them.
#pragma once

#include <cstdint>

extern "C" {

// Returns, having faulted and added 1 to the count: as compilers of the host's system build it.
void HandleOwnFault(std::uint64_t* count);

// The same by way of code that says nothing about its frame, in which it keeps the address of other code.
void HandleOwnFaultBehindAHook(std::uint64_t* count);

// Places amid functions as a compiler makes them, behind what these put on the stack: one writes to `address` there,
// the other takes it off, which is much, and returns to something else.
void FaultAmidFunction(void* address);
void ReturnAmidFunction();

// Says nothing about its frame, which is full of addresses of code, and faults.
void FaultOnAFalseTrail();
}
