#include "game/item_grants.h"

#include <array>
#include <cstddef>

#include "game/game_link.h"
#include "game/host_memory.h"
#include "game/signature_scan.h"

namespace game {
namespace {

constexpr HostAddress kLowestManager = 0x10000;  // anything below is no object
constexpr std::uint32_t kDisplacementSize = 4;

// What the host's grant function reads.
struct GrantRecord {
  std::uint32_t count;
  std::uint32_t itemId;
  std::uint32_t quantity;
  std::int32_t third;
  std::int32_t fourth;
  std::array<std::uint8_t, 12> rest;  // 0, and the host's from then on: never written
};
static_assert(offsetof(GrantRecord, fourth) == 0x10 && sizeof(GrantRecord) == 0x20);

// The host may keep looking at both after the call returns.
struct GrantBuffers {
  GrantRecord record{};
  std::array<std::uint8_t, 64> result{};  // for the host to write into
};

constinit GrantBuffers buffers;

HostAddress item_manager(const HostGlobals& globals) noexcept {
  // The displacement is the last thing in its instruction.
  return read_ptr(globals.itemIsLegacy ? resolve_rip(globals.itemReference, 0, kDisplacementSize)
                                       : globals.itemReference);
}

}  // namespace

bool grant_item(std::uint32_t itemId, std::uint32_t quantity) noexcept {
  const HostGlobals& globals = host_globals();
  if (globals.item == 0) {
    return false;
  }
  GrantRecord& record = buffers.record;
  record.count = 1;
  record.itemId = itemId;
  record.quantity = quantity;
  record.third = globals.itemIsLegacy ? 0 : -1;
  record.fourth = -1;
  buffers.result = {};
  const HostAddress manager = item_manager(globals);
  return manager >= kLowestManager && guarded_call(globals.item, manager, reinterpret_cast<HostAddress>(&record),
                                                   reinterpret_cast<HostAddress>(buffers.result.data()), 0);
}

}  // namespace game
