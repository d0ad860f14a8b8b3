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
  std::uint32_t count = 1;
  std::uint32_t itemId = 0;
  std::uint32_t quantity = 0;
  std::int32_t third = 0;  // 0 or -1, by the variant
  std::int32_t fourth = -1;
  std::array<std::uint8_t, 12> rest{};
};
static_assert(offsetof(GrantRecord, fourth) == 0x10 && sizeof(GrantRecord) == 0x20);

// The host may keep looking at both after the call returns.
struct GrantBuffers {
  GrantRecord record;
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
  const HostAddress manager = item_manager(globals);
  if (globals.item == 0 || manager < kLowestManager) {
    return false;
  }
  buffers = {};
  buffers.record.itemId = itemId;
  buffers.record.quantity = quantity;
  buffers.record.third = globals.itemIsLegacy ? 0 : -1;
  return guarded_call(globals.item, manager, reinterpret_cast<HostAddress>(&buffers.record),
                      reinterpret_cast<HostAddress>(buffers.result.data()), 0);
}

}  // namespace game
