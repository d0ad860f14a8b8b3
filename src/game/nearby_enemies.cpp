#include "game/nearby_enemies.h"

#include <algorithm>
#include <span>

#include "game/chains.h"
#include "game/characters.h"
#include "game/spawning.h"

namespace game {
namespace {

// The pointer chain to the byte that makes the host update a character's allegiance.
constexpr HostAddress kAllegianceHolder = 0x58;  // in the character
constexpr HostAddress kAllegiance = 0xC8;        // in the holder
constexpr HostAddress kAllegianceTrigger = 0x24;
constexpr std::int32_t kTriggerPasses = 2;  // the trigger is cleared after this many passes
constexpr std::uint8_t kCharmedTeam = 15;

struct Vitals {
  std::int32_t hp;
  std::int32_t maxHp;
};
static_assert(kMaxHp == kHp + sizeof(Vitals::hp), "the maximum must follow HP: both are read at once");

// Reads HP and maximum HP. Returns false if they can't be read or the maximum is below 1.
bool read_vitals(HostAddress character, Vitals& vitals) noexcept {
  return read_value(field(module_of(character, character_module::kVitals), kHp), vitals) && vitals.maxHp >= 1;
}

bool kill(HostAddress character) noexcept {
  return set_character_hp(character, 0);
}

bool damage(HostAddress character) noexcept {
  Vitals vitals;
  if (!read_vitals(character, vitals)) {
    return false;
  }
  const std::int32_t quarter = vitals.maxHp / 4;
  return set_character_hp(character, vitals.hp > quarter ? vitals.hp - quarter : 0);
}

bool heal(HostAddress character) noexcept {
  Vitals vitals;
  if (!read_vitals(character, vitals)) {
    return false;
  }
  const std::int64_t healed = std::int64_t{vitals.hp} + vitals.maxHp / 4;
  return set_character_hp(character, static_cast<std::int32_t>(std::min<std::int64_t>(healed, vitals.maxHp)));
}

bool full_heal(HostAddress character) noexcept {
  Vitals vitals;
  return read_vitals(character, vitals) && set_character_hp(character, vitals.maxHp);
}

bool charm(HostAddress character) {
  const HostAddress trigger = field(step(step(character, kAllegianceHolder), kAllegiance), kAllegianceTrigger);
  if (!write_value(trigger, std::uint8_t{1}) || !write_value(character + kCharacterTeam, kCharmedTeam)) {
    return false;
  }
  restore_byte_later(trigger, kTriggerPasses);
  return true;
}

template <class Change>
bool change_nearby(const Change& change) {
  bool changed = false;
  for (const HostAddress character : nearby()) {
    changed = change(character) || changed;
  }
  return changed;
}

}  // namespace

bool kill_enemies(bool all, bool bosses) {
  return (bosses ? pick_targets(all, BossTeams, kBossKillRadius) : pick_targets(all, EnemyTeams, kEnemyRadius)) &&
         change_nearby(kill);
}

bool charm_enemies(bool all) {
  if (!pick_targets(all, EnemyTeams, kEnemyRadius)) {
    return false;
  }
  make_room_for_restores(nearby().size());
  return change_nearby(charm);
}

bool damage_enemies(bool all) {
  return pick_targets(all, HostileTeams, kEnemyRadius) && change_nearby(damage);
}

bool heal_enemies(bool all) {
  return pick_targets(all, HostileTeams, kEnemyRadius) && change_nearby(heal);
}

bool full_heal_enemies(bool all) {
  return pick_targets(all, HostileTeams, kEnemyRadius) && change_nearby(full_heal);
}

bool set_enemy_speed(bool bosses, float factor) {
  const std::span<const std::uint8_t> teams = bosses ? std::span<const std::uint8_t>(BossTeams) : EnemyTeams;
  return pick_targets(true, teams, kEnemyRadius) && change_nearby([factor](HostAddress character) {
           return write_value(field(module_of(character, character_module::kMotion), kAnimationSpeed), factor);
         });
}

bool set_character_hp(HostAddress character, std::int32_t hp) noexcept {
  return write_value(field(module_of(character, character_module::kVitals), kHp), hp);
}

}  // namespace game
