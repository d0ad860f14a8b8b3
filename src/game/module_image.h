// The host's main executable image in memory.
#pragma once

#include <cstdint>

#include "game/host_memory.h"

namespace game {

struct ModuleRange {
  HostAddress base = 0;
  std::uint32_t size = 0;  // in bytes; read from the image's headers
};

// Finds the image and checks its headers. Returns false, with `range` unchanged, if the image is missing or not a
// PE image. Any thread.
[[nodiscard]] bool main_module(ModuleRange& range) noexcept;

}  // namespace game
