// The block through which the bridge asks the host for a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace standin {

struct TakenSpawn {
  std::uint32_t id, secondId;
  std::int32_t mode;
  std::int32_t valueA;
  std::uint32_t valueB;
  std::string model;
  float x, y, z;
};

// Reads the request in `block` and clears its request byte; nothing when none is there.
std::optional<TakenSpawn> TakeRequest(std::byte* block);

}  // namespace standin
