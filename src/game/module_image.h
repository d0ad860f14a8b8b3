// The host's main executable image in memory.
#pragma once

#include <cstdint>

#include "game/host_memory.h"

namespace game {

struct ModuleRange {
  HostAddress base = 0;
  std::uint32_t size = 0;  // bytes, as the image itself states
};

// Finds the image and checks its headers. False when there is none or it is not a PE image; `range` is then unchanged.
// Any thread.
[[nodiscard]] bool main_module(ModuleRange& range) noexcept;

}  // namespace game
