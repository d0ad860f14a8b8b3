// The catalogue of effects: one table of families, and the functions that look up, start, repeat and undo a code.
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
  Timed,            // maintained and undone when the whole code is the family's
  TimedByArgument,  // undone when sent as family, "_", argument
};

enum class InSafeArea { Runs, Waits };

// What a family does and the numbers it does it with. Each type may have:
//   Start    performs the effect; without it, Apply does
//   Apply    repeated on every tick while a timed effect runs
//   Undo     ends a timed effect
//   table    the rows that the argument may name; or Keys, their keys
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

// The parts of `code`, as views into it. Any thread.
[[nodiscard]] EffectCode SplitCode(std::string_view code) noexcept;

// Every family. Any thread, like the next two.
[[nodiscard]] std::span<const FamilyRow> Families() noexcept;

// The family with this code, case-sensitive; null when there is none.
[[nodiscard]] const FamilyRow* FindFamily(std::string_view family) noexcept;

// The arguments that the family knows, in table order; empty for a family without arguments. Throws std::bad_alloc.
[[nodiscard]] std::vector<std::string_view> ArgumentKeys(const FamilyRow& family);

// Performs the effect that `code` names, or starts it when it is timed. `quantity` is at least 1; most effects
// ignore it. The result is not logged. Throws std::bad_alloc, with nothing performed. Worker
// thread.
DispatchResult DispatchEffect(std::string_view code, std::int32_t quantity);

// True when a request for `code` with a duration is a timed effect. Any thread, like the next.
[[nodiscard]] bool IsTimedEffect(std::string_view code) noexcept;

// True when `code` must wait while the player is in a safe area.
[[nodiscard]] bool IsBlockedInSafeArea(std::string_view code) noexcept;

// Writes a timed effect's values again, in case the host has changed them. Takes the whole code as it was registered;
// others write nothing. False when the player is not alive or a step could not be made. Worker thread.
bool ApplyTimedEffect(std::string_view code);

// Restores what the start of a timed effect saved, or writes the neutral values. Takes the whole code as it was
// registered; others write nothing. False when a step could not be made. Worker thread.
bool UndoTimedEffect(std::string_view code);
