// The half of the rules that is about the world around the player: warps, bosses, items, enemies, spawns.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <span>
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

struct EnemyRow {
  std::string_view code;
  bool all, enemies, bosses;
  float radius;
  char change;
};
constexpr EnemyRow kEnemyRows[] = {
    {"killenemies", true, true, false, 15, 'k'},   {"killenemy", false, true, false, 15, 'k'},
    {"killaboss", false, false, true, 25, 'k'},    {"charmenemies", true, true, false, 15, 'c'},
    {"charmenemy", false, true, false, 15, 'c'},   {"damageenemies", true, true, true, 15, 'd'},
    {"damageenemy", false, true, true, 15, 'd'},   {"healenemies", true, true, true, 15, 'h'},
    {"healenemy", false, true, true, 15, 'h'},     {"fullhealenemies", true, true, true, 15, 'f'},
    {"fullhealenemy", false, true, true, 15, 'f'}, {"fastenemies", true, true, false, 15, '>'},
    {"slowenemies", true, true, false, 15, '<'},   {"fastbosses", true, false, true, 15, '>'},
    {"slowbosses", true, false, true, 15, '<'}};

struct TieredRows {
  std::string_view code;
  std::span<const game::TieredRow> rows;
};
constexpr TieredRows kTiered[] = {{"spawn", game::kSpawnTable},
                                  {"spawnc", game::kSpawnCTable},
                                  {"spawng", game::kSpawnGTable},
                                  {"spawnb", game::kSpawnBTable}};

}  // namespace

bool EffectRules::IsAboutEnemies(std::string_view family) {
  return Find(kEnemyRows, family) != nullptr || Find(kTiered, family) != nullptr || family == "spawna" ||
         family == "spawni";
}

std::optional<Outcome> EffectRules::StartGrant(const Ask& ask) {
  constexpr std::pair<std::string_view, std::span<const ItemRow>> kGrants[] = {
      {"misc", kMiscItems},        {"upgradel", kLowUpgrades},     {"upgradem", kMiddleUpgrades},
      {"upgradeh", kHighUpgrades}, {"upgrades", kSpecialUpgrades}, {"weapl", kLowWeapons},
      {"weapm", kMiddleWeapons},   {"weaph", kHighWeapons},        {"weaps", kSpecialWeapons}};
  for (const auto& [name, rows] : kGrants) {
    if (ask.family == name) {
      const auto row = std::ranges::find(rows, ask.key, &ItemRow::key);
      if (row == rows.end()) {
        return Unknown;
      }
      const bool isWeapon = ask.family.starts_with("weap");
      const auto level = static_cast<std::uint32_t>(std::strtol(std::string(ask.level).c_str(), nullptr, 10));
      return Grant(row->number + (ask.family.starts_with("upgrade") ? 0x40000000U : 0) + (isWeapon ? level : 0),
                   ask.family == "misc" ? 5 : 1);
    }
  }
  return std::nullopt;
}

std::optional<Outcome> EffectRules::StartWorld(const Ask& ask) {
  if (ask.family == "return") {
    const auto grace = host.Expected("return_grace"_value);
    return !host.Reads("return_grace"_value) || grace == 0 ? Failed : Warp(grace);
  }
  if (ask.family == "warpe" || ask.family == "warpl") {
    const auto* row = ask.family == "warpe" ? FindKey(kEarlyGraces, ask.key) : FindKey(kLateGraces, ask.key);
    return row == nullptr ? Unknown : Warp(row->graceId);
  }
  if (ask.family == "killboss" || ask.family == "reviveboss") {
    return Boss(ask.key, ask.family == "killboss");
  }
  if (ask.family.starts_with("spawn")) {
    return Spawn(ask.family, ask.key, ask.nowMs);
  }
  return Enemies(ask.family);
}

Outcome EffectRules::Grant(std::uint32_t id, std::uint32_t count) {
  if (host.DoFunctionsFault()) {
    return Failed;
  }
  calls.push_back("grant " + std::to_string(id) + " x" + std::to_string(count));
  return Applied;
}

Outcome EffectRules::Warp(std::int32_t grace) {
  if (host.DoFunctionsFault()) {
    return Failed;
  }
  calls.push_back("warp " + std::to_string(std::int64_t{grace} - 1000));
  return Applied;
}

Outcome EffectRules::Boss(std::string_view key, bool defeat) {
  const BossFlagRow* row = FindKey(kBossFlags, key);
  if (row == nullptr) {
    return Unknown;
  }
  std::uint8_t& flags = host.Flag(static_cast<std::size_t>(row->offset));
  const auto mask = static_cast<std::uint8_t>(1 << row->bit);
  if (host.FaultOf(standin::Object::FlagBytes) == Fault::Broken || ((flags & mask) != 0) == defeat) {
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

Outcome EffectRules::Enemies(std::string_view family) {
  const EnemyRow* row = Find(kEnemyRows, family);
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
    if (row->change == 'c') {
      host.OfCharacter<std::uint8_t>(targets[0], character::kTeam) = 15;
    }
    return Applied;
  }
  for (const std::size_t i : targets) {
    auto& hp = host.OfCharacter<std::int32_t>(i, character::kHp);
    const auto maximum = host.OfCharacter<std::int32_t>(i, character::kMaxHp);
    switch (row->change) {
      case 'k':
        hp = 0;
        break;
      case 'd':
        hp = std::max(hp - maximum / 4, 0);
        break;
      case 'h':
        hp = std::min(hp + maximum / 4, maximum);
        break;
      case 'f':
        hp = maximum;
        break;
      case 'c':
        host.OfCharacter<std::uint8_t>(i, character::kTrigger) = 1;
        host.OfCharacter<std::uint8_t>(i, character::kTeam) = 15;
        restores.push_back({i, 2});
        break;
      default:
        host.OfCharacter<float>(i, character::kSpeed) = row->change == '>' ? 2.0F : 0.3F;
    }
  }
  return Applied;
}

Outcome EffectRules::Spawn(std::string_view family, std::string_view key, std::int64_t nowMs) {
  const auto howMany = [this](float radius, const auto& isMeant) {
    return std::ranges::count_if(Near(radius), isMeant);
  };
  const auto isSpirit = [this](std::size_t i) {
    return std::ranges::find(game::kSpawnATable, host.OfCharacter<std::uint32_t>(i, character::kId),
                             &game::SpiritRow::id) != std::end(game::kSpawnATable);
  };
  const auto isBoss = [this](std::size_t i) {
    return Has(kBosses, host.OfCharacter<std::uint8_t>(i, character::kTeam));
  };
  bool isPossible = nowMs - lastSpawnMs >= 500 && companions.size() < 32 && Near(20).size() < 16;
  std::uint32_t id = 0;
  std::uint32_t second = 0;
  const game::InvaderRow* invader = nullptr;
  if (family == "spawna") {
    const game::SpiritRow* spirit = FindKey(game::kSpawnATable, key);
    isPossible = isPossible && spirit != nullptr && howMany(30, isSpirit) < 6 && Near(30).size() < 16;
    id = second = isPossible ? spirit->id : 0;
  } else if (family == "spawni") {
    invader = FindKey(game::kSpawnITable, key);
    isPossible = isPossible && invader != nullptr;
    id = isPossible ? invader->id : 0;
    second = id / 10000 * 10000;
  } else {
    const TieredRows* tiered = Find(kTiered, family);
    if (tiered == nullptr) {
      return Unknown;
    }
    const auto row = std::ranges::find(tiered->rows, key, &game::TieredRow::key);
    const std::int32_t level = host.Reads("level"_value) ? host.Expected("level"_value) / 10 : 0;
    isPossible = isPossible && row != tiered->rows.end() && (family != "spawnb" || howMany(20, isBoss) < 4);
    id = isPossible ? row->ids[static_cast<std::size_t>(std::clamp(level, 0, 9))] : 0;
    second = id / 10000 * 10000;
  }
  if (!isPossible || !WriteSpawn(id, second, invader)) {
    return Failed;
  }
  lastSpawnMs = nowMs;
  if (family == "spawn") {
    const std::size_t copies = second == 40800000 || second == 40900000   ? 3
                               : second == 41500000 || second == 30700000 ? 2
                               : second == 41010000                       ? 1
                                                                          : 0;
    companions.insert(companions.end(), copies, id);
    if (second == 41010000) {
      companions.push_back(id + 100000);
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
  if (!companions.empty() && WriteSpawn(companions.front(), companions.front() / 10000 * 10000, nullptr)) {
    companions.pop_front();
  }
}

std::string EffectRules::SettleChances() {
  if (std::exchange(attributesByChance, false)) {
    auto* const actual = static_cast<std::int32_t*>(host.world.At("attributes"));
    std::int32_t* const before = &host.Expected("attributes"_value);
    // Past the ends of 32 bits an attribute wraps, and so does their sum.
    const auto sum = [](const std::int32_t* first) { return std::accumulate(first, first + 8, std::uint32_t{0}); };
    if (sum(actual) != sum(before)) {
      return "the sum of the attributes has changed";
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
  return {};
}
