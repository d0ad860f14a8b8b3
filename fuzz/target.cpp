#include "fuzz/target.h"

#include <algorithm>
#include <iterator>

namespace fuzz {
namespace {

constexpr Target kTargets[] = {
    {"effects", &RunEffects},
    {"executable", &ReadExecutable},
    {"requests", &ReadRequests},
};

}  // namespace

std::span<const Target> Targets() noexcept {
  return kTargets;
}

const Target* FindTarget(std::string_view name) noexcept {
  const auto* target = std::ranges::find(kTargets, name, &Target::name);
  return target == std::end(kTargets) ? nullptr : target;
}

}  // namespace fuzz
