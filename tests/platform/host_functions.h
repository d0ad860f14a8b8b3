// Functions with the 64-bit Windows calling convention, as the host's compiler makes them, on every system.
#pragma once

#include <cstdint>

#include "tests/platform/system.h"

#define HOST_FUNCTION [[gnu::ms_abi]]
#define ADDRESS_OF(function) reinterpret_cast<std::uintptr_t>(&(function))

// In the first page, which no system maps. Not null, which the compiler may assume never happens.
inline volatile int* volatile nowhere = static_cast<volatile int*>(PointerTo(16));

// Overwrites its argument area and every volatile register, then returns.
HOST_FUNCTION void KeepNothingAndReturn();

// Overwrites everything, also the preserved registers, the control words and the direction flag; then faults.
HOST_FUNCTION void KeepNothingAndFault();

// Fills every register that a called function must preserve and calls the host function under the guard. Returns the
// bits that differ afterwards, 0 if none.
HOST_FUNCTION std::uint64_t ChangedRegisters(std::uintptr_t function);
