#include "standin/kestrune/effect_codes.h"

#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "effects/catalogue.h"
#include "game/nearby_enemies.h"
#include "game/spawning.h"

namespace kestrune {
namespace {

template <class E, class... Others>
concept OneOf = (std::is_same_v<E, Others> || ...);

// Returns the heading of an effect type. A type without a heading does not compile.
struct GroupOf {
  template <OneOf<AdjustPool, Death, HpHold, PoolHold> E>
  std::string_view operator()(const E&) const {
    return "HP, FP and stamina";
  }
  template <OneOf<LevelStep, CycleStep, AttributeStep, AttributeShuffle, AttributeShift, RuneChange> E>
  std::string_view operator()(const E&) const {
    return "Level, attributes and runes";
  }
  template <OneOf<NoGravity, Invisibility, PlayerSpeed, HiddenFromEnemies, HostSwitch> E>
  std::string_view operator()(const E&) const {
    return "Motion, sight and switches";
  }
  template <OneOf<BodyShape> E>
  std::string_view operator()(const E&) const {
    return "Body shape";
  }
  template <OneOf<CameraSetting, FirstPerson> E>
  std::string_view operator()(const E&) const {
    return "Camera";
  }
  template <OneOf<BodyTypeSwap, VoiceStep, SetColour> E>
  std::string_view operator()(const E&) const {
    return "Appearance";
  }
  template <OneOf<Warp, ReturnToGrace, BossDefeat> E>
  std::string_view operator()(const E&) const {
    return "Travel and the world";
  }
  template <OneOf<Stripping, ItemGrant, WeaponGrant> E>
  std::string_view operator()(const E&) const {
    return "Equipment and items";
  }
  template <OneOf<EnemyKill, EnemyChange, EnemySpeed> E>
  std::string_view operator()(const E&) const {
    return "Enemies nearby";
  }
  std::string_view operator()(const Spawn&) const { return "Spawns"; }
};

constexpr std::string_view kPoolNames[] = {"HP", "FP", "Stamina"};  // in the order of `Pool`

std::string AtBound(std::string_view what, const Step& step) {
  return fmt::format("{} is {} or {}", what, step.bound, step.by > 0 ? "more" : "less");
}

std::string NoneWithin(std::string_view whom, float radius) {
  return fmt::format("No {} within {:.0f} m", whom, radius);
}

// Describes when an effect is refused. The numbers come from the effects' own code, so that the text stays correct.
struct RefusedWhen {
  std::string operator()(const AdjustPool& effect) const {
    return fmt::format("{} is at {} {:.0f}% of its maximum", kPoolNames[static_cast<std::size_t>(effect.pool)],
                       effect.direction == Direction::Up ? "least" : "most", effect.threshold * 100);
  }
  std::string operator()(const HpHold&) const { return "The player has no HP"; }
  std::string operator()(const LevelStep& effect) const { return AtBound("The level", effect.step); }
  std::string operator()(const CycleStep& effect) const { return AtBound("The cycle", effect.step); }
  std::string operator()(const AttributeStep& effect) const { return AtBound("The attribute", effect.step); }
  std::string operator()(const AttributeShuffle&) const { return "No attribute is above 1"; }
  std::string operator()(const RuneChange& effect) const {
    return effect.unit > 0 ? "The player has the maximum number of runes" : "The player has no runes";
  }
  std::string operator()(const BodyTypeSwap&) const { return "The body has an unknown type"; }
  std::string operator()(const ReturnToGrace&) const { return "No grace is saved"; }
  std::string operator()(const BossDefeat& effect) const {
    return effect.defeated ? "The boss is already marked as defeated" : "The boss is not marked as defeated";
  }
  std::string operator()(const Stripping&) const { return "There is nothing to take off"; }
  std::string operator()(const EnemyKill& effect) const {
    return effect.bosses ? NoneWithin("boss", game::kBossKillRadius) : NoneWithin("enemy", game::kEnemyRadius);
  }
  std::string operator()(const EnemyChange& effect) const {
    const bool isCharm = effect.operation == &game::charm_enemies;
    return NoneWithin(isCharm ? "enemy" : "enemy or boss", game::kEnemyRadius);
  }
  std::string operator()(const EnemySpeed& effect) const {
    return NoneWithin(effect.bosses ? "boss" : "enemy", game::kEnemyRadius);
  }
  std::string operator()(const Spawn& effect) const {
    const bool isSpirit = effect.operation == &game::spawn_a;
    std::string reason = fmt::format(
        "Another spawn less than {} ms ago; {} companions are waiting to spawn; {} characters within {:.0f} m",
        game::kSpawnPeriodMs, game::kMaxWaitingCompanions, game::kCrowd,
        isSpirit ? game::kSpiritRadius : game::kCrowdRadius);
    if (effect.operation == &game::spawn_b) {
      reason += fmt::format("; {} bosses within {:.0f} m", game::kMaxBosses, game::kCrowdRadius);
    } else if (isSpirit) {
      reason += fmt::format("; {} allied spirits within {:.0f} m", game::kMaxSpirits, game::kSpiritRadius);
    }
    return reason + "; the game has not handled the last spawn yet";
  }
  template <class Other>
  std::string operator()(const Other&) const {
    return {};
  }
};

CodeEntry EntryOf(const FamilyRow& family) {
  return {.code = family.code,
          .group = std::visit(GroupOf{}, family.effect),
          .arguments = ArgumentKeys(family),
          .kind = family.kind == EffectKind::Instant ? "instant" : "timed",
          .takesLevel = std::holds_alternative<WeaponGrant>(family.effect),
          .waitsInSafeArea = family.inSafeArea == InSafeArea::Waits,
          .summary = family.summary,
          .refusedWhen = std::visit(RefusedWhen{}, family.effect)};
}

}  // namespace

std::vector<CodeEntry> AllCodes() {
  std::vector<CodeEntry> entries;
  for (const FamilyRow& family : Families()) {
    entries.push_back(EntryOf(family));
  }
  return entries;
}

std::optional<CodeEntry> FindCode(std::string_view code) {
  const FamilyRow* family = FindFamily(SplitCode(code).family);
  return family == nullptr ? std::nullopt : std::optional(EntryOf(*family));
}

}  // namespace kestrune
