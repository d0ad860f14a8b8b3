#include "game/host_functions.h"

#include <array>

#include "game/chains.h"
#include "game/game_link.h"
#include "game/host_memory.h"
#include "game/module_image.h"
#include "game/signature_scan.h"
#include "game/signatures.h"

namespace game {
namespace {

constexpr HostAddress kWarpFirstArgument = 0x18;  // from the warp context
constexpr HostAddress kWarpSecondArgument = 0x8;
constexpr std::int64_t kGraceIdOffset = 1000;  // the host's function counts graces from here

using Jump = std::array<std::uint8_t, 2>;
constexpr Jump kNoOperations{0x90, 0x90};

struct HiddenPatch {
  HostAddress address = 0;  // of the jump; kept once found
  Jump saved{};             // what stood there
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
