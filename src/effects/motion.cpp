#include "effects/motion.h"

#include <cstdint>

#include "game/chains.h"
#include "game/host_functions.h"

namespace {

constexpr float kNormalSpeed = 1.0F;

// Animations that freeze the player if gravity or speed changes while they play.
constexpr std::int32_t kHoldingAnimations[] = {202040, 4000};

// If one of kHoldingAnimations is playing, clears the animation hold, which would freeze the player.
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

struct PlayerFlag {
  game::HostAddress offset;  // offset of the byte, for `game::player_field`
  std::uint8_t bit;
};

constexpr PlayerFlag kNoGravity{game::kGravityFlag, 0x20};
constexpr PlayerFlag kDrawn{game::kDrawFlag, 0x08};

// Sets or clears the flag's bit. Writes only if the bit changes. Returns false if the byte can't be read or written.
bool SetPlayerFlag(const PlayerFlag& flag, bool on) noexcept {
  const game::HostAddress address = game::player_field(flag.offset);
  std::uint8_t byte = 0;
  if (!game::read_value(address, byte)) {
    return false;
  }
  if (((byte & flag.bit) != 0) == on) {
    return true;
  }
  return game::write_value(address, static_cast<std::uint8_t>(byte ^ flag.bit));
}

bool WriteSwitch(std::size_t index, std::uint8_t value) noexcept {
  return game::write_value(game::field(game::switch_block(), index), value);
}

}  // namespace

bool NoGravity::Apply() const {
  ResetAnimationHold();
  return SetPlayerFlag(kNoGravity, true);
}

bool NoGravity::Undo() const {
  return SetPlayerFlag(kNoGravity, false);
}

bool Invisibility::Apply() const {
  return SetPlayerFlag(kDrawn, false);
}

bool Invisibility::Undo() const {
  return SetPlayerFlag(kDrawn, true);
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

bool HostSwitch::Apply() const {
  return WriteSwitch(index, 1);
}

bool HostSwitch::Undo() const {
  return WriteSwitch(index, 0);
}
