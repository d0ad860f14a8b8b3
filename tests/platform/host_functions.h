// Functions as the host's compiler makes them: the 64-bit Windows convention, on every system.
#pragma once

#include <cstdint>

#define HOST_FUNCTION [[gnu::ms_abi]]
#define ADDRESS_OF(function) reinterpret_cast<std::uintptr_t>(&(function))

// Overwrites the room for its register arguments and every register that it may, then returns.
HOST_FUNCTION void KeepNothingAndReturn();

// Overwrites everything: also what it must keep for its caller, the control words and the direction flag; then faults.
HOST_FUNCTION void KeepNothingAndFault();

// Fills every register that a called function must keep, calls the host function `call` with `function` and tells
// whether all of them came back: 0, or the bits that differ.
HOST_FUNCTION std::uint64_t ChangedRegisters(std::uintptr_t call, std::uintptr_t function);
