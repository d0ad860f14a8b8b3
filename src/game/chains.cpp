#include "game/chains.h"

#include "game/game_link.h"

namespace game {
namespace {

// Offsets in the world character manager.
constexpr HostAddress kPlayerSlot = 0x10EF8;
constexpr HostAddress kPlayerCharacter = 0x1E508;
constexpr HostAddress kSpawnBlock = 0x1E648;

// Offsets in a character. The player instance is a character.
constexpr HostAddress kShape = 0x58;
constexpr HostAddress kModuleTable = 0x190;

constexpr HostAddress kBodyScale = 0x2D4;  // in the shape

// Offsets in the vitals module.
constexpr HostAddress kMp = 0x148;
constexpr HostAddress kMaxMp = 0x14C;
constexpr HostAddress kSp = 0x154;
constexpr HostAddress kMaxSp = 0x158;

constexpr HostAddress kAnimationHold = 0x18;  // in the events module
constexpr HostAddress kPosition = 0x70;       // in the placement module
constexpr HostAddress kAnimationId = 0x90;    // in the animation module

// Offsets in the game data manager.
constexpr HostAddress kPlayerData = 0x8;
constexpr HostAddress kCycle = 0x120;

constexpr HostAddress kReturnGrace = 0xB30;  // in the game manager
constexpr HostAddress kEventFlags = 0x28;    // in the event flag manager

HostAddress flag_byte(std::int32_t offset) noexcept {
  return field(event_flags(), static_cast<HostAddress>(std::int64_t{offset}));
}

}  // namespace

HostAddress step(HostAddress base, HostAddress offset) noexcept {
  return base == 0 ? 0 : read_ptr(base + offset);
}

HostAddress field(HostAddress base, HostAddress offset) noexcept {
  return base == 0 ? 0 : base + offset;
}

HostAddress world_chr() noexcept {
  return read_ptr(host_globals().wcm);
}

HostAddress player_slot() noexcept {
  return step(world_chr(), kPlayerSlot);
}

HostAddress player() noexcept {
  return read_ptr(player_slot());
}

HostAddress player_field(HostAddress offset) noexcept {
  return field(player(), offset);
}

HostAddress body_scale_ptr() noexcept {
  return field(step(player(), kShape), kBodyScale);
}

HostAddress module_of(HostAddress character, HostAddress module) noexcept {
  return step(step(character, kModuleTable), module);
}

HostAddress module_field(HostAddress module, HostAddress offset) noexcept {
  return field(module_of(player(), module), offset);
}

HostAddress hp_ptr() noexcept {
  return module_field(character_module::kVitals, kHp);
}

HostAddress max_hp_ptr() noexcept {
  return module_field(character_module::kVitals, kMaxHp);
}

HostAddress mp_ptr() noexcept {
  return module_field(character_module::kVitals, kMp);
}

HostAddress max_mp_ptr() noexcept {
  return module_field(character_module::kVitals, kMaxMp);
}

HostAddress sp_ptr() noexcept {
  return module_field(character_module::kVitals, kSp);
}

HostAddress max_sp_ptr() noexcept {
  return module_field(character_module::kVitals, kMaxSp);
}

HostAddress anim_ptr() noexcept {
  return module_field(character_module::kAnimation, kAnimationId);
}

HostAddress animation_hold_ptr() noexcept {
  return module_field(character_module::kEvents, kAnimationHold);
}

HostAddress animation_speed_ptr() noexcept {
  return module_field(character_module::kMotion, kAnimationSpeed);
}

HostAddress player_character() noexcept {
  return step(world_chr(), kPlayerCharacter);
}

HostAddress spawn_block() noexcept {
  return step(world_chr(), kSpawnBlock);
}

HostAddress player_data(HostAddress offset) noexcept {
  return field(step(read_ptr(host_globals().gdm), kPlayerData), offset);
}

HostAddress proportions_ptr() noexcept {
  return player_data(player_data_offset::kProportions);
}

HostAddress game_data_field() noexcept {
  return field(read_ptr(host_globals().gdm), kCycle);
}

HostAddress event_flags() noexcept {
  return step(read_ptr(host_globals().efm), kEventFlags);
}

HostAddress switch_block() noexcept {
  return host_globals().cdf;
}

bool character_position(HostAddress character, Position& position) noexcept {
  return read_value(field(module_of(character, character_module::kPlacement), kPosition), position);
}

bool player_position(Position& position) noexcept {
  return character_position(player_character(), position);
}

bool read_game_man_i32(std::int32_t& value) noexcept {
  return read_value(field(read_ptr(host_globals().gm), kReturnGrace), value);
}

bool read_flag_byte(std::int32_t offset, std::uint8_t& value) noexcept {
  return read_value(flag_byte(offset), value);
}

bool write_flag_byte(std::int32_t offset, std::uint8_t value) noexcept {
  return write_value(flag_byte(offset), value);
}

}  // namespace game
