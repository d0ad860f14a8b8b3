// A host that lives on faults of its own, as games with memory of their own management and crash reporters do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host_faults {

inline constexpr std::size_t kThreads = 8;

// Who takes the host's faults: a handler that was there before the bridge made its first guarded access, one that came
// after, or the function that faults, by a handler of its own (only where the system has such).
enum class Taker { Before, After, Function };

// Puts the handler `Before` or `After` in. A fault that is nobody's ends the program with a message.
void PutIn(Taker taker);

// Faults as the thread `thread`, and goes on where its handler has mended it. False when the handler has not run, or
// not just once. One thread per number at a time.
[[nodiscard]] bool FaultAndGoOn(Taker taker, std::size_t thread);

}  // namespace host_faults
