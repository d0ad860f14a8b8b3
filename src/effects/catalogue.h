// The catalogue of effects: one table of families, and functions that find, start, repeat and undo an effect by code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "effects/appearance.h"
#include "effects/body_shape.h"
#include "effects/camera.h"
#include "effects/effect.h"
#include "effects/enemies.h"
#include "effects/motion.h"
#include "effects/pools.h"
#include "effects/progression.h"
#include "effects/world.h"

enum class EffectKind {
  Instant,          // performed once, never undone
  Timed,            // lasts for a time, then undone; the code is the family alone: "giant"
  TimedByArgument,  // lasts for a time, then undone; the code has an argument: "skin_red"
};

enum class InSafeArea { Runs, Waits };  // Waits: refused while the player is in a safe area

// The behaviour of a family and its parameters. Each type may have these members:
//   Start    performs or starts the effect; if there is no Start, Apply is called instead
//   Apply    writes a timed effect's values; called in every pass while the effect runs
//   Undo     ends a timed effect
//   table    the rows that the argument may name
//   keys     a function that returns the possible arguments, if there is no table
using Effect =
    std::variant<AdjustPool, Death, HpHold, PoolHold, LevelStep, CycleStep, AttributeStep, AttributeShuffle,
                 AttributeShift, RuneChange, NoGravity, Invisibility, PlayerSpeed, HiddenFromEnemies, HostSwitch,
                 BodyShape, CameraSetting, FirstPerson, BodyTypeSwap, VoiceStep, SetColour, Warp, ReturnToGrace,
                 BossDefeat, Stripping, ItemGrant, WeaponGrant, EnemyKill, EnemyChange, EnemySpeed, Spawn>;

struct FamilyRow {
  std::string_view code;
  EffectKind kind;
  InSafeArea inSafeArea;
  Effect effect;
  std::string_view summary;  // one line for the effect list
};

// Splits `code` at its underscores. The parts are views into `code`. Any thread.
[[nodiscard]] EffectCode SplitCode(std::string_view code) noexcept;

// Returns all families, in table order. Any thread.
[[nodiscard]] std::span<const FamilyRow> Families() noexcept;

// Returns the family with this code (case-sensitive), or null if the code is unknown. Any thread.
[[nodiscard]] const FamilyRow* FindFamily(std::string_view family) noexcept;

// Returns the arguments that the family accepts, in table order; empty if it takes none. May throw std::bad_alloc.
// Any thread.
[[nodiscard]] std::vector<std::string_view> ArgumentKeys(const FamilyRow& family);

// Performs the effect that `code` names, or starts it if it is timed. `quantity` is at least 1; most effects ignore it.
// May throw std::bad_alloc, with nothing performed. Worker thread.
DispatchResult DispatchEffect(std::string_view code, std::int32_t quantity);

// Returns true if `code` starts a timed effect when the request has a duration. Any thread.
[[nodiscard]] bool IsTimedEffect(std::string_view code) noexcept;

// Returns true if `code` is refused while the player is in a safe area. Any thread.
[[nodiscard]] bool IsBlockedInSafeArea(std::string_view code) noexcept;

// Writes a timed effect's values again, in case the host has changed them. `code` is the whole code that started the
// effect. Writes nothing if `code` is not a timed effect. Returns false if the player is not alive or the values could
// not be written. Worker thread.
bool ApplyTimedEffect(std::string_view code);

// Undoes a timed effect. `code` is the whole code that started the effect. Returns the result of the effect's Undo. If
// `code` is not a timed effect, or the effect has no Undo, writes nothing and returns true. Worker thread.
bool UndoTimedEffect(std::string_view code);
