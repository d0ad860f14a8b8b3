// A host that lives on faults of its own, as games with memory of their own management and crash reporters do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host_faults {

// Of the host's that fault.
inline constexpr std::size_t kThreads = 3;

// Who takes the host's faults: a handler that was there before the bridge made its first guarded access, or one that
// came after.
enum class Taker { Before, After };

// Puts the handler in. A fault that is nobody's ends the program.
void PutIn(Taker taker);

// Faults as the thread `thread`, and goes on where the handler has mended it. False when the handler has not run, or
// not just once. One thread per number at a time.
[[nodiscard]] bool FaultAndGoOn(Taker taker, std::size_t thread);

// The system's part.
// Has `Mend` asked about every fault that comes to this taker; those it declines go on to who comes next.
void InstallHandler(Taker taker);
// Runs a function that handles its own fault, where the system has such. False when it has not, or not just once.
[[nodiscard]] bool FaultInFunction();

// Makes the page at `address` accessible and notes it. False when it is not one of this taker's. In a handler.
bool Mend(Taker taker, std::uintptr_t address) noexcept;

}  // namespace host_faults
