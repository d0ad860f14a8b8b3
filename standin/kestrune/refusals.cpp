#include "standin/kestrune/refusals.h"

#include <cmath>
#include <string_view>
#include <variant>

#include "game/nearby_enemies.h"
#include "game/spawning.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

std::string_view Name(Pool pool) {
  switch (pool) {
    case Pool::Hp:
      return "HP";
    case Pool::Fp:
      return "FP";
    case Pool::Stamina:
      return "Stamina";
  }
  return "";
}

std::string Whole(float number) {
  return std::to_string(std::lround(number));
}

std::string AtBound(std::string_view what, const Step& step) {
  return Joined({what, " is ", std::to_string(step.bound), step.by > 0 ? " or more" : " or less"});
}

std::string NoneWithin(std::string_view whom, float radius) {
  return Joined({"No ", whom, " within ", Whole(radius), " m"});
}

template <class Count>
std::string CountWithin(Count count, std::string_view whom, float radius) {
  return Joined({std::to_string(count), " ", whom, " within ", Whole(radius), " m"});
}

// The numbers are those of the effects themselves, so that this stays true when they change.
struct ReasonOf {
  std::string operator()(const AdjustPool& effect) const {
    return Joined({Name(effect.pool), " is at ", Whole(effect.threshold * 100), " % of its maximum or ",
                   effect.direction == Direction::Up ? "more" : "less"});
  }
  std::string operator()(const HpHold&) const { return "The player has no HP"; }
  std::string operator()(const LevelStep& effect) const { return AtBound("The level", effect.step); }
  std::string operator()(const CycleStep& effect) const { return AtBound("The cycle", effect.step); }
  std::string operator()(const AttributeStep& effect) const { return AtBound("The attribute", effect.step); }
  std::string operator()(const AttributeShuffle&) const { return "No attribute is above 1"; }
  std::string operator()(const RuneChange& effect) const {
    return effect.unit > 0 ? "The player has the most runes there can be" : "The player has no runes";
  }
  std::string operator()(const BodyTypeSwap&) const { return "The body is of neither of the two types"; }
  std::string operator()(const ReturnToGrace&) const { return "No grace is kept for the return"; }
  std::string operator()(const BossDefeat& effect) const {
    return effect.defeated ? "The boss counts as defeated" : "The boss does not count as defeated";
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
    const float crowdRadius = isSpirit ? game::kSpiritRadius : game::kCrowdRadius;
    std::string reason = Joined({"Another spawn less than ", std::to_string(game::kSpawnPeriodMs), " ms ago; ",
                                 std::to_string(game::kMaxWaitingCompanions), " companions still to come; ",
                                 CountWithin(game::kCrowd, "characters", crowdRadius)});
    if (effect.operation == &game::spawn_b) {
      reason += Joined({"; ", CountWithin(game::kMaxBosses, "bosses", game::kCrowdRadius)});
    } else if (isSpirit) {
      reason += Joined({"; ", CountWithin(game::kMaxSpirits, "allied spirits", game::kSpiritRadius)});
    }
    return reason + "; the game has not taken the last spawn yet";
  }
  template <class Other>
  std::string operator()(const Other&) const {
    return {};
  }
};

}  // namespace

std::string RefusedWhen(const FamilyRow& family) {
  return std::visit(ReasonOf{}, family.effect);
}

}  // namespace kestrune
