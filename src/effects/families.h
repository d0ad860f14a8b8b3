// The families of effects: one table, from which everything about a code is derived.
#pragma once

#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "effects/appearance.h"
#include "effects/body_shape.h"
#include "effects/camera.h"
#include "effects/enemies.h"
#include "effects/equipment.h"
#include "effects/items.h"
#include "effects/motion.h"
#include "effects/pools.h"
#include "effects/progression.h"
#include "effects/spawns.h"
#include "effects/travel.h"
#include "effects/world_flags.h"

enum class EffectKind {
  Instant,          // performed once, never undone
  Timed,            // maintained and undone when the whole code is the family's
  TimedByArgument,  // undone when sent as family, "_", argument
};

enum class InSafeArea { Runs, Waits };

// What a family does and the numbers it does it with. Each type has a Start, which may take the request; those of timed
// families have an Undo; those that are written again on every tick an Apply; those with arguments Keys.
using Effect = std::variant<PoolChange, Death, HpHold, PoolHold, LevelStep, CycleStep, AttributeStep, AttributeShuffle,
                            AttributeShift, RuneChange, NoGravity, Invisibility, PlayerSpeed, HiddenFromEnemies,
                            HostSwitch, BodyScale, BodyProportions, CameraSetting, FirstPerson, BodyTypeSwap, VoiceStep,
                            ColourChange, Warp, ReturnToGrace, BossDefeat, Stripping, ItemGrant, WeaponGrant, EnemyKill,
                            EnemyChange, EnemySpeed, Spawn>;

struct FamilyRow {
  std::string_view code;
  EffectKind kind;
  InSafeArea inSafeArea;
  Effect effect;
  std::string_view summary;  // what it changes, for people
};

// Every family. Any thread, as what follows.
[[nodiscard]] std::span<const FamilyRow> Families() noexcept;

// The family with this code, case-sensitive; null when there is none.
[[nodiscard]] const FamilyRow* FindFamily(std::string_view family) noexcept;

// The family whose timed effect this whole code is; null when it is none.
[[nodiscard]] const FamilyRow* FindTimedFamily(std::string_view code) noexcept;

// The arguments that the family knows, in table order; empty for a family without arguments. Throws std::bad_alloc.
[[nodiscard]] std::vector<std::string_view> ArgumentKeys(const FamilyRow& family);
