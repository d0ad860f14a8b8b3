// Searches the host's code for byte signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/host_memory.h"
#include "game/module_image.h"
#include "scan/search.h"

namespace game {

// Returns the lowest address in `range` at which the bytes match, or 0 if nothing matches or the mask is empty. `mask`
// ends in NUL: "x" requires the byte at the same offset in `bytes`, any other character accepts any byte. Searches each
// region of committed, accessible, executable pages separately, so no match spans two regions. Skips pages that become
// unreadable during the search. Any thread.
[[nodiscard]] HostAddress scan(const ModuleRange& range, const std::uint8_t* bytes, const char* mask) noexcept;

// Searches like `scan`, but for all pending targets in one pass over the range, and sets their hits. Any thread.
void scan_all(const ModuleRange& range, std::span<scan::Target> targets) noexcept;

// Returns the address that the RIP-relative instruction at `hit` refers to: `hit` + `instructionLength` + the signed
// 32-bit displacement at `hit` + `displacementOffset`. Returns 0 if the displacement can't be read. Any thread.
[[nodiscard]] HostAddress resolve_rip(HostAddress hit, std::uint32_t displacementOffset,
                                      std::uint32_t instructionLength) noexcept;

}  // namespace game
