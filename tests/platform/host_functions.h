// Functions as the host's compiler makes them: the 64-bit Windows convention, on every system.
#pragma once

#include <cstdint>

#include "tests/platform/system.h"

#define HOST_FUNCTION [[gnu::ms_abi]]
#define ADDRESS_OF(function) reinterpret_cast<std::uintptr_t>(&(function))

// In the first page, which no system maps; not null itself, which the compiler may take for impossible.
inline volatile int* volatile nowhere = static_cast<volatile int*>(PointerTo(16));

// Overwrites the room for its register arguments and every register that it may, then returns.
HOST_FUNCTION void KeepNothingAndReturn();

// Overwrites everything: also what it must keep for its caller, the control words and the direction flag; then faults.
HOST_FUNCTION void KeepNothingAndFault();

// Fills every register that a called function must keep, has the host function called under the guard and tells whether
// all of them came back: 0, or the bits that differ.
HOST_FUNCTION std::uint64_t ChangedRegisters(std::uintptr_t function);
