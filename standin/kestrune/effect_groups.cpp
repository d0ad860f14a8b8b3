#include "standin/kestrune/effect_groups.h"

#include <type_traits>
#include <variant>

namespace kestrune {
namespace {

template <class E, class... Others>
concept OneOf = (std::is_same_v<E, Others> || ...);

// A type of effect without a group does not compile.
struct Group {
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

}  // namespace

std::string_view GroupOf(const FamilyRow& family) {
  return std::visit(Group{}, family.effect);
}

bool TakesLevel(const FamilyRow& family) {
  return std::holds_alternative<WeaponGrant>(family.effect);
}

}  // namespace kestrune
