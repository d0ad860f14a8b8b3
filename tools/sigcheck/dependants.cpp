#include "tools/sigcheck/dependants.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <span>
#include <variant>

#include "effects/catalogue.h"
#include "tools/sigcheck/signature_list.h"

namespace sigcheck {
namespace {

// Every effect needs these. Without them the bridge has no link to the host.
constexpr std::array<std::string_view, 3> kLink{"wcm", "gdm", "efm"};

// Without this signature, the bridge reaches the camera through a fixed pointer chain.
constexpr std::string_view kCameraTables = "csr";

constexpr std::array<std::string_view, 0> kLinkOnly{};
constexpr std::array<std::string_view, 1> kCamera{kCameraTables};
constexpr std::array<std::string_view, 1> kSwitches{"cdf"};
constexpr std::array<std::string_view, 1> kSight{kHiddenPatchName};
constexpr std::array<std::string_view, 2> kWarp{"lem", "warp"};
constexpr std::array<std::string_view, 3> kReturn{"gm", "lem", "warp"};
constexpr std::array<std::string_view, 2> kItems{kItemFunctionName, kItemReferenceName};

template <class E, class... Group>
concept OneOf = (std::same_as<E, Group> || ...);

// The signatures that an effect of type E needs besides kLink.
template <class E>
constexpr std::span<const std::string_view> Needs() {
  if constexpr (OneOf<E, CameraSetting, FirstPerson>) {
    return kCamera;
  } else if constexpr (OneOf<E, HostSwitch>) {
    return kSwitches;
  } else if constexpr (OneOf<E, HiddenFromEnemies>) {
    return kSight;
  } else if constexpr (OneOf<E, Warp>) {
    return kWarp;
  } else if constexpr (OneOf<E, ReturnToGrace>) {
    return kReturn;
  } else if constexpr (OneOf<E, ItemGrant, WeaponGrant>) {
    return kItems;
  } else {
    return kLinkOnly;
  }
}

bool NeedsSignature(const FamilyRow& family, std::string_view signature) {
  if (std::ranges::find(kLink, signature) != kLink.end()) {
    return true;
  }
  const std::span<const std::string_view> needs =
      std::visit([]<class E>(const E&) { return Needs<E>(); }, family.effect);
  return std::ranges::find(needs, signature) != needs.end();
}

}  // namespace

Dependants DependantsOf(std::string_view signature) {
  Dependants dependants;
  dependants.hasFallback = signature == kCameraTables;
  for (const FamilyRow& family : Families()) {
    if (NeedsSignature(family, signature)) {
      dependants.effects.push_back(family.code);
    }
  }
  return dependants;
}

}  // namespace sigcheck
