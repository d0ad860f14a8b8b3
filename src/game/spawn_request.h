// The host's spawn request block: what is asked of the host to put one character next to the player. Worker thread.
#pragma once

#include <cstdint>

#include "game/host_memory.h"

namespace game {

struct SpawnRequest {
  std::uint32_t parameterId = 0;
  std::uint32_t secondId = 0;
  std::int32_t mode = 0;
  std::int32_t valueA = 0;  // written for a human model only
  std::uint32_t valueB = 0;
  bool humanModel = false;
};

// Fills the host's request block, its request byte last. False when the block is 0, the last request is still there,
// the player's position can't be read or a write failed; a failed write does not stop the later ones.
[[nodiscard]] bool write_spawn_request(HostAddress block, const SpawnRequest& request) noexcept;

}  // namespace game
