// Functions that use the 64-bit Windows calling convention on every system, like the host's.
#pragma once

#include <cstdint>

#include "tests/platform/system.h"

#define HOST_FUNCTION [[gnu::ms_abi]]
#define ADDRESS_OF(function) reinterpret_cast<std::uintptr_t>(&(function))

// An address in the first page, which no system maps. It is not null, because the compiler may assume that a null
// pointer is never dereferenced.
inline volatile int* volatile nowhere = static_cast<volatile int*>(PointerTo(16));

// Overwrites its shadow space and every volatile register, then returns.
HOST_FUNCTION void KeepNothingAndReturn();

// Overwrites the preserved registers, the control words and the direction flag, then faults.
HOST_FUNCTION void KeepNothingAndFault();

// Calls `function` with GuardedCall. Returns the changed bits of all registers that a callee must preserve, ORed
// together: 0 if none changed. Checks only the lower half of each xmm register.
HOST_FUNCTION std::uint64_t ChangedRegisters(std::uintptr_t function);
