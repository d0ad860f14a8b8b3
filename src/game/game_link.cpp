#include "game/game_link.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <mutex>

#include "game/module_image.h"
#include "game/signature_scan.h"
#include "game/signatures.h"
#include "support/log.h"
#include "support/no_destructor.h"

namespace game {
namespace {

struct LinkState {
  std::mutex lock;      // held while searching
  HostGlobals globals;  // written under `lock`; does not change while `initialised` is true
  std::atomic<bool> initialised = false;
};

LinkState& link_state() noexcept {
  static NoDestructor<LinkState> state;
  return *state;
}

HostAddress resolve(HostAddress hit, const Resolution& resolution) noexcept {
  switch (resolution.kind) {
    case Resolution::Kind::RipRelative:
      return resolve_rip(hit, static_cast<std::uint32_t>(resolution.displacementOffset),
                         static_cast<std::uint32_t>(resolution.length));
    case Resolution::Kind::Offset:
      return hit + static_cast<HostAddress>(std::int64_t{resolution.length});
  }
  return 0;
}

bool is_readable(HostAddress address) noexcept {
  std::uint8_t byte;
  return read_value(address, byte);
}

scan::Target make_target(const SignatureRow& row) noexcept {
  return {scan::MakePattern(row.signature.bytes.data(), row.signature.mask.data())};
}

// Leaves a field unchanged if its signature has no hit. Stores a resolved address even if it is 0. Sets the two item
// addresses together or not at all.
void search(const ModuleRange& range, HostGlobals& globals) noexcept {
  constexpr std::size_t kRows = std::size(kSignatures);
  std::array<scan::Target, kRows + 2> targets = {};
  std::ranges::transform(kSignatures, targets.begin(), &make_target);
  targets[kRows] = make_target(kItemFunction);
  targets[kRows + 1] = make_target(kItemReference);
  scan_all(range, targets);

  for (std::size_t i = 0; i < kRows; ++i) {
    if (targets[i].hit != 0) {
      globals.*kSignatures[i].yields = resolve(targets[i].hit, kSignatures[i].resolution);
    }
  }
  const HostAddress legacyFunction = range.base + kLegacyItemFunction;
  const HostAddress legacyReference = range.base + kLegacyItemReference;
  if (is_readable(legacyFunction) && is_readable(legacyReference)) {
    globals.item = legacyFunction;
    globals.itemReference = legacyReference;
    globals.itemIsLegacy = true;
  } else if (targets[kRows].hit != 0 && targets[kRows + 1].hit != 0) {
    globals.item = resolve(targets[kRows].hit, kItemFunction.resolution);
    globals.itemReference = resolve(targets[kRows + 1].hit, kItemReference.resolution);
    globals.itemIsLegacy = false;
  }
}

void log_found(const HostGlobals& globals) noexcept {
  const auto shown = [](HostAddress address) { return static_cast<unsigned long long>(address); };
  Log::Write(
      LogLevel::Info,
      "game::init: wcm=%llX gdm=%llX gm=%llX efm=%llX lem=%llX fa=%llX cdf=%llX csr=%llX warp=%llX item=%llX(%s)",
      shown(globals.wcm), shown(globals.gdm), shown(globals.gm), shown(globals.efm), shown(globals.lem),
      shown(globals.fa), shown(globals.cdf), shown(globals.csr), shown(globals.warp), shown(globals.item),
      globals.itemIsLegacy ? "legacy" : "tga");
}

}  // namespace

bool init() noexcept {
  LinkState& state = link_state();
  const std::lock_guard hold(state.lock);
  if (state.initialised) {
    return true;
  }
  ModuleRange range;
  if (!main_module(range)) {
    Log::Write(LogLevel::Error, "game::init: failed to resolve main module");
    return false;
  }
  HostGlobals& globals = state.globals;
  globals.moduleBase = range.base;
  search(range, globals);
  log_found(globals);
  state.initialised = globals.wcm != 0 && globals.gdm != 0 && globals.efm != 0;
  return state.initialised;
}

bool is_initialised() noexcept {
  return link_state().initialised;
}

const HostGlobals& host_globals() noexcept {
  return link_state().globals;
}

void forget_link() noexcept {
  LinkState& state = link_state();
  const std::lock_guard hold(state.lock);
  state.initialised = false;
  state.globals = {};
}

}  // namespace game
