// Finds code by its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/host_memory.h"
#include "game/module_image.h"
#include "game/pattern_search.h"

namespace game {

// The lowest address in `range` whose bytes match: `mask` ends in NUL, "x" stands for the byte of the same place in
// `bytes`, any other character for every byte. Looks only at committed, accessible, executable pages, and at each
// region by itself. 0 when nothing matches or the mask is empty. Pages may change meanwhile; a part that becomes
// unreadable is passed over. Any thread.
[[nodiscard]] HostAddress scan(const ModuleRange& range, const std::uint8_t* bytes, const char* mask) noexcept;

// Finds what `scan` finds for each of the wanted patterns, all in one reading of the range: their hits. Any thread.
void scan_all(const ModuleRange& range, std::span<Sought> sought) noexcept;

// What an instruction at `hit` refers to relative to its own end: `hit` + the signed 32-bit displacement stored at
// `hit` + `displacementOffset` + `instructionLength`. 0 when the displacement can't be read. Any thread.
[[nodiscard]] HostAddress resolve_rip(HostAddress hit, std::uint32_t displacementOffset,
                                      std::uint32_t instructionLength) noexcept;

}  // namespace game
