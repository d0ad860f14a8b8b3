// The bridge's calls of host functions, from any thread, and the block of its spawn requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/duskhollow/image.h"

namespace standin {

// One call that the bridge made of a host function.
struct HostCall {
  bool isWarp = false;
  std::int64_t argument = 0;                          // warp: the third argument
  std::uint64_t context[2] = {};                      // warp: the first two; grant: item manager and fourth argument
  std::uint32_t count = 0, itemId = 0, quantity = 0;  // grant: number of kinds, item, quantity
  std::int32_t third = 0, fourth = 0;                 // grant: the record's last two fields
  bool blank = false;                                 // grant: the rest of the record and the result buffer are zero
  std::uint64_t record = 0, result = 0;               // grant: addresses of the record and of the result buffer
};

namespace host_calls {

// The host's two functions. They record the call and return.
__attribute__((ms_abi)) void Warp(std::uint64_t a, std::uint64_t b, std::int64_t id);
__attribute__((ms_abi)) void Grant(std::uint64_t manager, const void* record, void* result, std::uint64_t fourth);

// Returns the calls since the last `Take`. Any thread.
std::vector<HostCall> Take();

// Number of calls of the warp function so far. Any thread.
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

// Takes the request in `block` and clears its request byte; empty when there is none.
std::optional<TakenSpawn> TakeRequest(std::byte* block);

}  // namespace standin
