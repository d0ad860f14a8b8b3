#include "fuzz/target.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>

namespace fuzz {
namespace {

constexpr Target kTargets[] = {
    {"app_texts", &ReadAppTexts}, {"effects", &RunEffects},    {"executable", &ReadExecutable}, {"keys", &ReadKeys},
    {"log", &WriteLog},           {"requests", &ReadRequests}, {"settings", &ReadSettingsText},
};

}  // namespace

std::span<const Target> Targets() noexcept {
  return kTargets;
}

const Target* FindTarget(std::string_view name) noexcept {
  const auto* target = std::ranges::find(kTargets, name, &Target::name);
  return target == std::end(kTargets) ? nullptr : target;
}

void Require(bool holds, std::string_view promise) {
  if (!holds) {
    std::cerr << "broken promise: " << promise << std::endl;
    std::abort();
  }
}

}  // namespace fuzz
