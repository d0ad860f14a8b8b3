// The half of the rules that is about the world around the player: warps, bosses, items, enemies, spawns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "effects/argument_tables.h"
#include "game/spawn_tables.h"
#include "tests/simulation/effect_rules.h"
#include "tests/simulation/rows.h"

namespace {

using enum Outcome;

constexpr std::uint8_t kEnemies[] = {6, 9, 21, 23, 24, 25, 27, 48, 51, 65};
constexpr std::uint8_t kBosses[] = {7, 33};

using HpRule = std::int32_t (*)(std::int32_t hp, std::int32_t maximum);
constexpr HpRule kDie = [](std::int32_t, std::int32_t) { return 0; };
constexpr HpRule kDamage = [](std::int32_t hp, std::int32_t maximum) { return std::max(hp - maximum / 4, 0); };
constexpr HpRule kHeal = [](std::int32_t hp, std::int32_t maximum) { return std::min(hp + maximum / 4, maximum); };
constexpr HpRule kHealAll = [](std::int32_t, std::int32_t maximum) { return maximum; };

// What has neither HP nor a speed charms.
struct EnemyRow {
  std::string_view code;
  bool all, enemies, bosses;
  float radius;
  HpRule newHp;
  float speed;
};
constexpr EnemyRow kEnemyRows[] = {
    {"killenemies", true, true, false, 15, kDie, 0},       {"killenemy", false, true, false, 15, kDie, 0},
    {"killaboss", false, false, true, 25, kDie, 0},        {"charmenemies", true, true, false, 15, nullptr, 0},
    {"charmenemy", false, true, false, 15, nullptr, 0},    {"damageenemies", true, true, true, 15, kDamage, 0},
    {"damageenemy", false, true, true, 15, kDamage, 0},    {"healenemies", true, true, true, 15, kHeal, 0},
    {"healenemy", false, true, true, 15, kHeal, 0},        {"fullhealenemies", true, true, true, 15, kHealAll, 0},
    {"fullhealenemy", false, true, true, 15, kHealAll, 0}, {"fastenemies", true, true, false, 15, nullptr, 2.0F},
    {"slowenemies", true, true, false, 15, nullptr, 0.3F}, {"fastbosses", true, false, true, 15, nullptr, 2.0F},
    {"slowbosses", true, false, true, 15, nullptr, 0.3F}};

struct ItemRows {
  std::string_view code;
  std::span<const ItemRow> rows;
};
constexpr ItemRows kGrants[] = {
    {"misc", kMiscItems},        {"upgradel", kLowUpgrades},     {"upgradem", kMiddleUpgrades},
    {"upgradeh", kHighUpgrades}, {"upgrades", kSpecialUpgrades}, {"weapl", kLowWeapons},
    {"weapm", kMiddleWeapons},   {"weaph", kHighWeapons},        {"weaps", kSpecialWeapons}};

struct TieredRows {
  std::string_view code;
  std::span<const game::TieredRow> rows;
};
constexpr TieredRows kTiered[] = {{"spawn", game::SpawnTable},
                                  {"spawnc", game::SpawnCTable},
                                  {"spawng", game::SpawnGTable},
                                  {"spawnb", game::SpawnBTable}};

}  // namespace

bool EffectRules::IsAboutEnemies(std::string_view family) {
  return Find(kEnemyRows, family) != nullptr || Find(kTiered, family) != nullptr || family == "spawna" ||
         family == "spawni";
}

Outcome EffectRules::StartGrant(const Ask& ask) {
  const ItemRows* items = Find(kGrants, ask.family);
  const ItemRow* item = items == nullptr ? nullptr : FindKey(items->rows, ask.key);
  if (item == nullptr) {
    return Unknown;
  }
  std::uint32_t id = item->number;
  if (ask.family.starts_with("upgrade")) {
    id += 0x40000000;
  } else if (ask.family.starts_with("weap")) {
    const std::int64_t level = std::strtoll(std::string(ask.level).c_str(), nullptr, 10);
    id += static_cast<std::uint32_t>(std::clamp<std::int64_t>(level, INT32_MIN, INT32_MAX));
  }
  return Call("grant " + std::to_string(id) + " x" + (ask.family == "misc" ? "5" : "1"));
}

Outcome EffectRules::StartTravel(const Ask& ask) {
  std::int64_t grace = 0;
  if (ask.family == "return") {
    grace = host.Reads("return_grace"_value) ? host.Expected("return_grace"_value) : 0;
  } else {
    const bool isTravel = ask.family == "warpe" || ask.family == "warpl";
    const auto* row = ask.family == "warpe" ? FindKey(kEarlyGraces, ask.key) : FindKey(kLateGraces, ask.key);
    if (!isTravel || row == nullptr) {
      return Unknown;
    }
    grace = row->graceId;
  }
  return grace == 0 ? Failed : Call("warp " + std::to_string(grace - 1000));
}

Outcome EffectRules::Call(std::string hostFunction) {
  if (host.DoFunctionsFault()) {
    return Failed;
  }
  calls.push_back(std::move(hostFunction));
  return Applied;
}

Outcome EffectRules::StartBoss(const Ask& ask) {
  const BossFlagRow* row = FindKey(BossFlagTable, ask.key);
  if (row == nullptr || (ask.family != "killboss" && ask.family != "reviveboss")) {
    return Unknown;
  }
  std::uint8_t& flags = host.Flag(static_cast<std::size_t>(row->offset));
  const auto mask = static_cast<std::uint8_t>(1 << row->bit);
  const bool isDefeated = (flags & mask) != 0;
  if (host.FaultOf(standin::Object::FlagBytes) == Fault::Broken || isDefeated == (ask.family == "killboss")) {
    return Failed;
  }
  flags ^= mask;
  return Applied;
}

// The characters within `radius`, all of which stand in one line with the player.
std::vector<std::size_t> EffectRules::Near(float radius) const {
  std::vector<std::size_t> found;
  if (!host.Reads("position"_value)) {
    return found;
  }
  for (std::size_t i = 0; i < std::min<std::size_t>(host.world.CharacterCount(), 512); ++i) {
    if (std::abs(host.OfCharacter<float>(i, character::kX) - host.Expected("position"_value)) <= radius) {
      found.push_back(i);
    }
  }
  return found;
}

Outcome EffectRules::StartOnEnemies(const Ask& ask) {
  const EnemyRow* row = Find(kEnemyRows, ask.family);
  if (row == nullptr) {
    return Unknown;
  }
  std::vector<std::size_t> targets = Near(row->radius);
  std::erase_if(targets, [&](std::size_t i) {
    const auto team = host.OfCharacter<std::uint8_t>(i, character::kTeam);
    return !(row->enemies && Has(kEnemies, team)) && !(row->bosses && Has(kBosses, team));
  });
  if (targets.empty()) {
    return Failed;
  }
  if (!row->all && targets.size() > 1) {
    // Whom it met shows at the end of the pass; who is met next depends on it only where somebody changes sides.
    charactersByChance = true;
    if (row->newHp == nullptr) {
      host.OfCharacter<std::uint8_t>(targets[0], character::kTeam) = 15;
    }
    return Applied;
  }
  for (const std::size_t i : targets) {
    if (row->newHp != nullptr) {
      auto& hp = host.OfCharacter<std::int32_t>(i, character::kHp);
      hp = row->newHp(hp, host.OfCharacter<std::int32_t>(i, character::kMaxHp));
    } else if (row->speed > 0) {
      host.OfCharacter<float>(i, character::kSpeed) = row->speed;
    } else {
      host.OfCharacter<std::uint8_t>(i, character::kTrigger) = 1;
      host.OfCharacter<std::uint8_t>(i, character::kTeam) = 15;
      restores.push_back({i, 2});
    }
  }
  return Applied;
}

Outcome EffectRules::StartSpawn(const Ask& ask) {
  const auto howMany = [this](float radius, const auto& isMeant) {
    return std::ranges::count_if(Near(radius), isMeant);
  };
  const auto isSpirit = [this](std::size_t i) {
    const auto id = host.OfCharacter<std::uint32_t>(i, character::kId);
    return std::ranges::any_of(game::SpawnATable, [id](const game::SpiritRow& row) { return row.id == id; });
  };
  const auto isBoss = [this](std::size_t i) {
    return Has(kBosses, host.OfCharacter<std::uint8_t>(i, character::kTeam));
  };
  bool isPossible = ask.nowMs - lastSpawnMs >= 500 && companions.size() < 32 && Near(20).size() < 16;
  std::uint32_t id = 0;
  const game::InvaderRow* invader = nullptr;
  if (ask.family == "spawna") {
    const game::SpiritRow* spirit = FindKey(game::SpawnATable, ask.key);
    isPossible = isPossible && howMany(30, isSpirit) < 6 && Near(30).size() < 16;
    id = spirit != nullptr ? spirit->id : 0;
  } else if (ask.family == "spawni") {
    invader = FindKey(game::SpawnITable, ask.key);
    id = invader != nullptr ? invader->id : 0;
  } else if (const TieredRows* tiered = Find(kTiered, ask.family)) {
    const game::TieredRow* row = FindKey(tiered->rows, ask.key);
    const std::int32_t level = host.Reads("level"_value) ? host.Expected("level"_value) / 10 : 0;
    isPossible = isPossible && (ask.family != "spawnb" || howMany(20, isBoss) < 4);
    id = row != nullptr ? row->ids[static_cast<std::size_t>(std::clamp(level, 0, 9))] : 0;
  } else {
    return Unknown;
  }
  const std::uint32_t kind = id / 10000 * 10000;
  if (!isPossible || id == 0 || !WriteSpawn(id, ask.family == "spawna" ? id : kind, invader)) {
    return Failed;
  }
  lastSpawnMs = ask.nowMs;
  if (ask.family == "spawn") {
    const std::size_t copies = kind == 40800000 || kind == 40900000 ? 3 : kind == 41500000 || kind == 30700000 ? 2 : 0;
    companions.insert(companions.end(), copies, id);
    if (kind == 41010000) {
      companions.insert(companions.end(), {id, id + 100000});
    }
  }
  return Applied;
}

bool EffectRules::WriteSpawn(std::uint32_t id, std::uint32_t second, const game::InvaderRow* invader) {
  const auto* const block = standin::BytesAt(host.world.SpawnBlock());
  auto& requested = host.ExpectedAt<std::uint8_t>(block, 0x44);
  if (requested != 0 || !host.Reads("position"_value)) {
    return false;
  }
  std::uint32_t shown = invader != nullptr ? 0 : id / 10000;
  host.ExpectedAt<std::uint16_t>(block, 0x100) = 'c';
  for (std::size_t i = 4; i > 0; --i, shown /= 10) {
    host.ExpectedAt<std::uint16_t>(block, 0x100 + i * 2) =
        static_cast<std::uint16_t>(((i > 1 ? shown % 10 : shown) + '0') & 0xFF);
  }
  host.ExpectedAt<std::uint16_t>(block, 0x10A) = 0;
  host.ExpectedAt<std::int32_t>(block, 0x178) = invader != nullptr ? 1 : 0;
  if (invader != nullptr) {
    host.ExpectedAt<std::int32_t>(block, 0x17C) = invader->valueA;
  }
  host.ExpectedAt<std::uint32_t>(block, 0x58) = 0;
  host.ExpectedAt<std::uint32_t>(block, 0xF0) = id;
  host.ExpectedAt<std::uint32_t>(block, 0xF4) = second;
  host.ExpectedAt<std::uint32_t>(block, 0xF8) = invader != nullptr ? invader->valueB : 0;
  host.ExpectedAt<std::uint32_t>(block, 0xFC) = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    host.ExpectedAt<float>(block, 0xB0 + i * 4) = host.Expected("position"_value, i);
  }
  requested = 1;
  return true;
}

void EffectRules::Upkeep() {
  if (!IsReady()) {
    if (!IsAlive()) {
      companions.clear();
      restores.clear();
    }
    return;
  }
  std::erase_if(restores, [this](Restore& restore) {
    if (--restore.passes > 0) {
      return false;
    }
    host.OfCharacter<std::uint8_t>(restore.character, character::kTrigger) = 0;
    return true;
  });
  if (!companions.empty() && WriteSpawn(companions.front(), companions.front() / 10000 * 10000)) {
    companions.pop_front();
  }
}

void EffectRules::SettleChances() {
  if (std::exchange(attributesByChance, false)) {
    auto* const actual = static_cast<std::int32_t*>(host.world.At("attributes"));
    std::int32_t* const before = &host.Expected("attributes"_value);
    // Past the ends of 32 bits an attribute wraps, and so does their sum.
    const auto sum = [](const std::int32_t* first) { return std::accumulate(first, first + 8, std::uint32_t{0}); };
    if (sum(actual) != sum(before)) {
      throw std::runtime_error("the sum of the attributes has changed");
    }
    host.Adopt(actual, 8 * sizeof *actual);
  }
  if (std::exchange(charactersByChance, false)) {
    for (std::size_t i = 0; i < host.world.CharacterCount(); ++i) {
      auto* const actual = standin::BytesAt(host.world.Character(i));
      if (actual[character::kTrigger] != std::byte{0} && host.OfCharacter<std::uint8_t>(i, character::kTrigger) == 0) {
        restores.push_back({i, 2});
      }
      host.Adopt(actual + character::kTeam, 1);
      host.Adopt(actual + character::kTrigger, 1);
      host.Adopt(actual + character::kHp, sizeof(std::int32_t));
      host.Adopt(actual + character::kSpeed, sizeof(float));  // whose, depends on who was charmed before
    }
  }
}
