// Finds code by its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/host_memory.h"
#include "game/module_image.h"
#include "scan/search.h"

namespace game {

// The lowest address in `range` whose bytes match. `mask` ends in NUL: "x" means that the byte at this offset must
// equal the one in `bytes`, any other character accepts any byte. Searches only committed, accessible, executable
// pages, and each region separately. 0 if nothing matches or the mask is empty. Pages may change during the search;
// those that become unreadable are skipped. Any thread.
[[nodiscard]] HostAddress scan(const ModuleRange& range, const std::uint8_t* bytes, const char* mask) noexcept;

// Does what `scan` does for every pending target, in one pass over the range. Any thread.
void scan_all(const ModuleRange& range, std::span<scan::Target> targets) noexcept;

// What an instruction at `hit` refers to relative to its own end: `hit` + the signed 32-bit displacement stored at
// `hit` + `displacementOffset` + `instructionLength`. 0 when the displacement can't be read. Any thread.
[[nodiscard]] HostAddress resolve_rip(HostAddress hit, std::uint32_t displacementOffset,
                                      std::uint32_t instructionLength) noexcept;

}  // namespace game
