#include "effects/timed_steps.h"

#include <variant>

#include "effects/families.h"
#include "game/player_state.h"

bool ApplyTimedEffect(std::string_view code) {
  // Dead or unloaded players are left alone.
  if (!game::is_alive()) {
    return false;
  }
  const FamilyRow* family = FindTimedFamily(code);
  if (family == nullptr) {
    return true;
  }
  return std::visit(
      [](const auto& effect) {
        if constexpr (requires { effect.Apply(); }) {
          return effect.Apply();
        } else {
          return true;
        }
      },
      family->effect);
}

bool UndoTimedEffect(std::string_view code) {
  const FamilyRow* family = FindTimedFamily(code);
  if (family == nullptr) {
    return true;
  }
  return std::visit(
      [](const auto& effect) {
        if constexpr (requires { effect.Undo(); }) {
          return effect.Undo();
        } else {
          return true;
        }
      },
      family->effect);
}
