#include "game/host_functions.h"

#include <array>
#include <cstddef>

#include "game/chains.h"
#include "game/game_link.h"
#include "game/host_memory.h"
#include "game/module_image.h"
#include "game/signature_scan.h"
#include "game/signatures.h"

namespace game {
namespace {

constexpr HostAddress kWarpFirstArgument = 0x18;  // offset in the warp context
constexpr HostAddress kWarpSecondArgument = 0x8;  // offset in the warp context
constexpr std::int64_t kGraceIdOffset = 1000;     // the host adds this to the id that it is given

constexpr HostAddress kLowestManager = 0x10000;  // valid object addresses are never lower
constexpr std::uint32_t kDisplacementSize = 4;

// The record that the host's grant function reads.
struct GrantRecord {
  std::uint32_t count;
  std::uint32_t itemId;
  std::uint32_t quantity;
  std::int32_t third;
  std::int32_t fourth;
  std::array<std::uint8_t, 12> rest;  // belongs to the host; the bridge leaves it at 0
};
static_assert(offsetof(GrantRecord, fourth) == 0x10 && sizeof(GrantRecord) == 0x20,
              "keep the layout that the host's grant function reads");

// In static memory, because the host may use the buffers after the call has returned.
struct GrantBuffers {
  GrantRecord record{};
  std::array<std::uint8_t, 64> result{};  // for the host to write into
};

constinit GrantBuffers buffers;

HostAddress item_manager(const HostGlobals& globals) noexcept {
  // In the legacy variant, the reference is the address of a RIP-relative displacement at the end of its instruction.
  return read_ptr(globals.itemIsLegacy ? resolve_rip(globals.itemReference, 0, kDisplacementSize)
                                       : globals.itemReference);
}

using Jump = std::array<std::uint8_t, 2>;
constexpr Jump kNoOperations{0x90, 0x90};

struct HiddenPatch {
  HostAddress address = 0;  // address of the jump; 0 until found
  Jump saved{};             // the original bytes
  bool patched = false;
};

constinit HiddenPatch hiddenPatch;

HostAddress find_jump() noexcept {
  ModuleRange range;
  return main_module(range) ? scan(range, kHiddenPatch.bytes.data(), kHiddenPatch.mask.data()) : 0;
}

}  // namespace

bool warp_to(std::int32_t graceId) noexcept {
  const HostGlobals& globals = host_globals();
  const HostAddress context = read_ptr(globals.lem);
  const HostAddress first = step(context, kWarpFirstArgument);
  const HostAddress second = step(context, kWarpSecondArgument);
  if (first == 0 || second == 0) {
    return false;
  }
  return guarded_call(globals.warp, first, second, static_cast<std::uint64_t>(std::int64_t{graceId} - kGraceIdOffset));
}

bool grant_item(std::uint32_t itemId, std::uint32_t quantity) noexcept {
  const HostGlobals& globals = host_globals();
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

bool set_hidden_patch() noexcept {
  if (hiddenPatch.patched) {
    return true;
  }
  if (hiddenPatch.address == 0) {
    hiddenPatch.address = find_jump();
  }
  hiddenPatch.patched = read_value(hiddenPatch.address, hiddenPatch.saved) &&
                        write_code(hiddenPatch.address, kNoOperations.data(), kNoOperations.size());
  return hiddenPatch.patched;
}

bool clear_hidden_patch() noexcept {
  if (hiddenPatch.patched) {
    hiddenPatch.patched = !write_code(hiddenPatch.address, hiddenPatch.saved.data(), hiddenPatch.saved.size());
  }
  return !hiddenPatch.patched;
}

void forget_hidden_patch() noexcept {
  hiddenPatch = {};
}

}  // namespace game
