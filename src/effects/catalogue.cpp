#include "effects/catalogue.h"

#include <variant>

#include "effects/families.h"

namespace {

// The app knows this effect, the bridge does not. In a safe area the request waits like its kind; elsewhere it is
// answered as unknown.
constexpr std::string_view kBlockedWithoutFamily = "autoparry";

}  // namespace

DispatchResult DispatchEffect(std::string_view code, std::int32_t quantity) {
  const EffectRequest request{SplitCode(code), quantity};
  const FamilyRow* family = FindFamily(request.code.family);
  if (family == nullptr) {
    return DispatchResult::UnknownCode;
  }
  return std::visit(
      [&request](const auto& effect) {
        if constexpr (requires { effect.Start(request); }) {
          return effect.Start(request);
        } else {
          return effect.Start();
        }
      },
      family->effect);
}

bool IsTimedEffect(std::string_view code) noexcept {
  return FindTimedFamily(code) != nullptr;
}

bool IsBlockedInSafeArea(std::string_view code) noexcept {
  const std::string_view name = SplitCode(code).family;
  const FamilyRow* family = FindFamily(name);
  return family == nullptr ? name == kBlockedWithoutFamily : family->inSafeArea == InSafeArea::Waits;
}
