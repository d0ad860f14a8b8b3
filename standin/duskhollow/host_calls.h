// Records the bridge's calls to host functions, and reads its spawn requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/duskhollow/image.h"

namespace standin {

struct HostCall {
  bool isWarp = false;
  std::int64_t argument = 0;                          // warp: the third argument
  std::uint64_t context[2] = {};                      // warp: first two arguments; grant: item manager, fourth argument
  std::uint32_t count = 0, itemId = 0, quantity = 0;  // grant: the record's first three fields
  std::int32_t third = 0, fourth = 0;                 // grant: the record's next two fields
  bool blank = false;                                 // warp: true; grant: result buffer and rest of record were zero
  std::uint64_t record = 0, result = 0;               // grant: addresses of the record and of the result buffer
};

namespace host_calls {

// The two host functions that the bridge calls. Each records its call; `Grant` also fills `result`. Any thread.
__attribute__((ms_abi)) void Warp(std::uint64_t a, std::uint64_t b, std::int64_t id);
__attribute__((ms_abi)) void Grant(std::uint64_t manager, const void* record, void* result, std::uint64_t fourth);

// Returns the calls recorded since the last `Take`. Any thread.
std::vector<HostCall> Take();

// Returns the number of calls to `Warp` in this process. Any thread.
std::uint64_t WarpCount();

}  // namespace host_calls

struct TakenSpawn {
  std::uint32_t id, secondId;
  std::int32_t mode;
  std::int32_t valueA;
  std::uint32_t valueB;
  std::string model;
  float x, y, z;
};

// Reads the spawn request in `block` and clears its request byte. Returns nullopt if there is no request.
std::optional<TakenSpawn> TakeRequest(std::byte* block);

}  // namespace standin
