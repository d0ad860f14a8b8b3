#include "effects/motion.h"

#include <cstdint>

#include "effects/player_flags.h"
#include "game/chains.h"
#include "game/host_functions.h"

namespace {

constexpr float kNormalSpeed = 1.0F;

// Animations that hold the player in place when gravity or speed changes under them.
constexpr std::int32_t kHoldingAnimations[] = {202040, 4000};

// Lets go of the player if one of those animations plays.
void ResetAnimationHold() noexcept {
  std::int32_t animation = 0;
  if (!game::read_value(game::anim_ptr(), animation)) {
    return;
  }
  for (const std::int32_t holding : kHoldingAnimations) {
    if (animation == holding) {
      (void)game::write_value(game::animation_hold_ptr(), std::int32_t{0});
    }
  }
}

bool WriteSwitch(std::size_t index, std::uint8_t value) noexcept {
  const game::HostAddress block = game::switch_block();
  return block != 0 && game::write_value(block + index, value);
}

}  // namespace

DispatchResult NoGravity::Start() const {
  return AppliedIf(Apply());
}

bool NoGravity::Apply() const {
  ResetAnimationHold();
  return SetPlayerFlag(kNoGravity, true);
}

bool NoGravity::Undo() const {
  return SetPlayerFlag(kNoGravity, false);
}

DispatchResult Invisibility::Start() const {
  return AppliedIf(Apply());
}

bool Invisibility::Apply() const {
  return SetPlayerFlag(kDrawn, false);
}

bool Invisibility::Undo() const {
  return SetPlayerFlag(kDrawn, true);
}

DispatchResult PlayerSpeed::Start() const {
  return AppliedIf(Apply());
}

bool PlayerSpeed::Apply() const {
  return game::write_value(game::animation_speed_ptr(), factor);
}

bool PlayerSpeed::Undo() const {
  const bool written = game::write_value(game::animation_speed_ptr(), kNormalSpeed);
  ResetAnimationHold();
  return written;
}

DispatchResult HiddenFromEnemies::Start() const {
  return AppliedIf(game::set_hidden_patch());
}

bool HiddenFromEnemies::Undo() const {
  return game::clear_hidden_patch();
}

DispatchResult HostSwitch::Start() const {
  return AppliedIf(Apply());
}

bool HostSwitch::Apply() const {
  return WriteSwitch(index, 1);
}

bool HostSwitch::Undo() const {
  return WriteSwitch(index, 0);
}
