// Pointer chains to the player and other host data. Each step is one guarded read. If a step can't be read or yields 0,
// the chain yields 0. Nothing is cached. Worker thread.
#pragma once

#include <cstdint>

#include "game/host_memory.h"

namespace game {

// One step of a chain: returns the 8 bytes at `base` + `offset`, or 0 if `base` is 0 or they can't be read.
[[nodiscard]] HostAddress step(HostAddress base, HostAddress offset) noexcept;

// The end of a chain: returns `base` + `offset` without reading it, or 0 if `base` is 0.
[[nodiscard]] HostAddress field(HostAddress base, HostAddress offset) noexcept;

[[nodiscard]] HostAddress world_chr() noexcept;                       // world character manager
[[nodiscard]] HostAddress player_slot() noexcept;                     // where the player instance's address is stored
[[nodiscard]] HostAddress player() noexcept;                          // player instance
[[nodiscard]] HostAddress player_field(HostAddress offset) noexcept;  // a field of the player instance
[[nodiscard]] HostAddress body_scale_ptr() noexcept;                  // three floats: width, height, depth
[[nodiscard]] HostAddress module_field(HostAddress module, HostAddress field) noexcept;  // a field of a player module
[[nodiscard]] HostAddress hp_ptr() noexcept;                                             // int32
[[nodiscard]] HostAddress max_hp_ptr() noexcept;                                         // int32
[[nodiscard]] HostAddress mp_ptr() noexcept;                                             // int32: FP
[[nodiscard]] HostAddress max_mp_ptr() noexcept;                                         // int32
[[nodiscard]] HostAddress sp_ptr() noexcept;                                             // int32: stamina
[[nodiscard]] HostAddress max_sp_ptr() noexcept;                                         // int32
[[nodiscard]] HostAddress anim_ptr() noexcept;                                           // int32: current animation id
[[nodiscard]] HostAddress animation_hold_ptr() noexcept;                                 // int32
[[nodiscard]] HostAddress animation_speed_ptr() noexcept;                                // float
[[nodiscard]] HostAddress player_character() noexcept;               // character to read the player's position from
[[nodiscard]] HostAddress spawn_block() noexcept;                    // spawn request block
[[nodiscard]] HostAddress player_data(HostAddress offset) noexcept;  // a field of the player data
[[nodiscard]] HostAddress proportions_ptr() noexcept;                // seven floats; the first is the head's size
[[nodiscard]] HostAddress game_data_field() noexcept;                // int32: new-game-plus cycle
[[nodiscard]] HostAddress event_flags() noexcept;                    // event flags, eight per byte
[[nodiscard]] HostAddress switch_block() noexcept;                   // host switches, one byte each

// Every host character, including the player, has a table of modules. These are offsets in that table.
namespace character_module {
inline constexpr HostAddress kVitals = 0x0;
inline constexpr HostAddress kMotion = 0x28;
inline constexpr HostAddress kEvents = 0x58;
inline constexpr HostAddress kPlacement = 0x68;
inline constexpr HostAddress kAnimation = 0x80;
}  // namespace character_module

// Offsets in a character's modules.
inline constexpr HostAddress kHp = 0x138;               // int32, in kVitals
inline constexpr HostAddress kMaxHp = 0x13C;            // int32, in kVitals
inline constexpr HostAddress kAnimationSpeed = 0x17C8;  // float, in kMotion

// Returns the address of one of `character`'s modules, or 0. `module` is an offset in the table of modules.
[[nodiscard]] HostAddress module_of(HostAddress character, HostAddress module) noexcept;

struct Position {
  float x, y, z;
};

// Read the position of a character or of the player. Return false, with `position` unchanged, if it can't be read.
[[nodiscard]] bool character_position(HostAddress character, Position& position) noexcept;
[[nodiscard]] bool player_position(Position& position) noexcept;

// Reads the id of the saved grace, the target of the "return" effect; 0 means that none is saved. Returns false, with
// `value` unchanged, if it can't be read.
[[nodiscard]] bool read_game_man_i32(std::int32_t& value) noexcept;

// Read or write one byte of the event flags, `offset` bytes from their start. Return false if that fails; a failed read
// leaves `value` unchanged.
[[nodiscard]] bool read_flag_byte(std::int32_t offset, std::uint8_t& value) noexcept;
[[nodiscard]] bool write_flag_byte(std::int32_t offset, std::uint8_t value) noexcept;

namespace player_data_offset {
inline constexpr HostAddress kAttributes = 0x3C;    // 8 x int32
inline constexpr HostAddress kLevel = 0x68;         // int32
inline constexpr HostAddress kRunes = 0x6C;         // int32
inline constexpr HostAddress kBodyType = 0xBE;      // byte, 0 or 1
inline constexpr HostAddress kVoice = 0xC2;         // byte, 0 to 5
inline constexpr HostAddress kWeaponSlots = 0x39C;  // 6 x int32
inline constexpr HostAddress kArmourSlots = 0x3CC;  // 4 x int32
inline constexpr HostAddress kSkinToggle = 0x774;   // int32
inline constexpr HostAddress kHairToggle = 0x778;   // int32
inline constexpr HostAddress kSkinColour = 0x81B;   // 3 bytes: red, green, blue
inline constexpr HostAddress kHairColour = 0x85E;   // 3 bytes
inline constexpr HostAddress kProportions = 0x890;  // 7 x float
}  // namespace player_data_offset

// Offsets for `player_field`.
inline constexpr HostAddress kGravityFlag = 0x1C4;  // byte; bit 0x20: no gravity
inline constexpr HostAddress kDrawFlag = 0x1C5;     // byte; bit 0x08: drawn

}  // namespace game
