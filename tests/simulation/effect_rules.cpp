#include "tests/simulation/effect_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <span>
#include <string>

#include "effects/argument_tables.h"
#include "game/spawn_tables.h"

namespace {

using enum Outcome;

constexpr std::string_view kTimedCodes[] = {
    "ohko",    "invul",     "nofocus", "allfocus",  "nostamina", "allstamina", "nogravity", "invis",
    "fast",    "slow",      "hyper",   "ultraslow", "freeze",    "hidden",     "infarrows", "infitems",
    "statsup", "statsdown", "giant",   "tiny",      "wide",      "narrow",     "tall",      "short",
    "thick",   "thin",      "sumo",    "slender",   "bighead",   "gianthead",  "smallhead", "camfirst",
    "camnear", "camfar",    "camwide", "camewide",  "camlow",    "camhigh",    "caminvert"};
constexpr std::string_view kBlockedCodes[] = {
    "kill",        "ohko",          "invul",       "hidden",      "autoparry", "heals",           "healm",
    "healb",       "damages",       "damagem",     "killenemies", "killenemy", "killaboss",       "charmenemies",
    "charmenemy",  "damageenemies", "damageenemy", "healenemies", "healenemy", "fullhealenemies", "fullhealenemy",
    "fastenemies", "slowenemies",   "fastbosses",  "slowbosses",  "spawn",     "spawnc",          "spawng",
    "spawnb",      "spawna",        "spawni"};

struct PoolRow {
  std::string_view code;
  Value pool;  // its maximum follows it
  bool raises;
  std::int32_t divisor;
  float threshold;
  std::int32_t floor;
};
constexpr PoolRow kPools[] = {
    {"damages", Value::Hp, false, 5, 0.1F, 1},        {"damagem", Value::Hp, false, 2, 0.2F, 1},
    {"heals", Value::Hp, true, 5, 0.9F, 0},           {"healm", Value::Hp, true, 2, 0.8F, 0},
    {"healb", Value::Hp, true, 0, 0.8F, 0},           {"drains", Value::Fp, false, 5, 0.05F, 0},
    {"drainm", Value::Fp, false, 2, 0.1F, 1},         {"drainb", Value::Fp, false, 0, 0.1F, 0},
    {"restores", Value::Fp, true, 5, 0.95F, 0},       {"restorem", Value::Fp, true, 2, 0.9F, 0},
    {"restoreb", Value::Fp, true, 0, 0.9F, 0},        {"sdrains", Value::Stamina, false, 5, 0.05F, 0},
    {"sdrainm", Value::Stamina, false, 2, 0.1F, 1},   {"sdrainb", Value::Stamina, false, 0, 0.1F, 0},
    {"srestores", Value::Stamina, true, 5, 0.95F, 0}, {"srestorem", Value::Stamina, true, 2, 0.9F, 0},
    {"srestoreb", Value::Stamina, true, 0, 0.9F, 0}};

struct StepRow {
  std::string_view up, down;
  Value value;
  std::size_t index;
  std::int32_t highest, lowest;
};
constexpr StepRow kSteps[] = {
    {"levelup", "leveldown", Value::Level, 0, 999, 1},     {"newgameup", "newgamedown", Value::Cycle, 0, 8, 0},
    {"vigorup", "vigordown", Value::Attributes, 0, 99, 1}, {"mindup", "minddown", Value::Attributes, 1, 99, 1},
    {"endup", "enddown", Value::Attributes, 2, 99, 1},     {"strup", "strdown", Value::Attributes, 3, 99, 1},
    {"dexup", "dexdown", Value::Attributes, 4, 99, 1},     {"intup", "intdown", Value::Attributes, 5, 99, 1},
    {"faithup", "faithdown", Value::Attributes, 6, 99, 1}, {"arcup", "arcdown", Value::Attributes, 7, 99, 1}};

struct RuneRow {
  std::string_view code;
  std::int64_t unit;
};
constexpr RuneRow kRunes[] = {{"runesups", 10},   {"runesupm", 100},   {"runesupb", 1000},
                              {"runedowns", -10}, {"runedownm", -100}, {"runedownb", -1000}};

struct HeldRow {
  std::string_view code;
  Value value;
  std::size_t first, count;
  float held;
  std::size_t undoneFirst, undoneCount;
  float neutral;
};
constexpr HeldRow kHeld[] = {{"fast", Value::Speed, 0, 1, 2.0F, 0, 1, 1},
                             {"slow", Value::Speed, 0, 1, 0.5F, 0, 1, 1},
                             {"hyper", Value::Speed, 0, 1, 8.0F, 0, 1, 1},
                             {"ultraslow", Value::Speed, 0, 1, 0.125F, 0, 1, 1},
                             {"freeze", Value::Speed, 0, 1, 0, 0, 1, 1},
                             {"giant", Value::Scale, 0, 3, 2.0F, 0, 3, 1},
                             {"tiny", Value::Scale, 0, 3, 0.5F, 0, 3, 1},
                             {"wide", Value::Scale, 0, 1, 3.0F, 0, 3, 1},
                             {"narrow", Value::Scale, 0, 1, 0.33F, 0, 3, 1},
                             {"tall", Value::Scale, 1, 1, 3.0F, 0, 3, 1},
                             {"short", Value::Scale, 1, 1, 0.33F, 0, 3, 1},
                             {"thick", Value::Scale, 2, 1, 3.0F, 0, 3, 1},
                             {"thin", Value::Scale, 2, 1, 0.33F, 0, 3, 1},
                             {"sumo", Value::Proportions, 0, 7, 10, 0, 7, 0.0004F},
                             {"slender", Value::Proportions, 0, 7, -5, 0, 7, 0.0004F},
                             {"bighead", Value::Proportions, 0, 1, 10, 0, 1, 0.0004F},
                             {"gianthead", Value::Proportions, 0, 1, 75, 0, 1, 0.0004F},
                             {"smallhead", Value::Proportions, 0, 1, -5, 0, 1, 0.0004F}};

constexpr int kDistance = 0;
constexpr int kHeight = 1;
constexpr int kFov = 2;
constexpr float kNeutralCamera[] = {3.8F, 1.45F, 48};
struct CameraRule {
  std::string_view code;
  int field;
  float value;
};
constexpr CameraRule kCameras[] = {{"camnear", kDistance, 1}, {"camfar", kDistance, 10}, {"camwide", kFov, 120},
                                   {"camewide", kFov, 140},   {"caminvert", kFov, 300},  {"camhigh", kHeight, 3},
                                   {"camlow", kHeight, 0.5F}};

constexpr std::uint8_t kEnemies[] = {6, 9, 21, 23, 24, 25, 27, 48, 51, 65};
constexpr std::uint8_t kBosses[] = {7, 33};

template <class Rows>
auto Find(const Rows& rows, std::string_view code) {
  const auto* const found = std::ranges::find_if(rows, [&](const auto& row) { return row.code == code; });
  return found == std::end(rows) ? nullptr : found;
}

template <class Rows>
auto FindKey(const Rows& rows, std::string_view key) {
  const auto* const found = std::ranges::find_if(rows, [&](const auto& row) { return row.key == key; });
  return found == std::end(rows) ? nullptr : found;
}

template <class List>
bool Has(const List& list, const auto& wanted) {
  return std::ranges::find(list, wanted) != std::end(list);
}

std::string_view Piece(std::string_view code, int index) {
  for (; index > 0; --index) {
    const std::size_t at = code.find('_');
    code = at == std::string_view::npos ? std::string_view() : code.substr(at + 1);
  }
  return code.substr(0, code.find('_'));
}

Value After(Value value) {
  return static_cast<Value>(static_cast<int>(value) + 1);
}

std::int32_t Wrapped(std::int64_t number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

}  // namespace

bool EffectRules::IsTimed(std::string_view code) {
  return Has(kTimedCodes, code) || code.starts_with("skin_") || code.starts_with("hair_");
}

bool EffectRules::WaitsInSafeArea(std::string_view code) {
  return Has(kBlockedCodes, Piece(code, 0));
}

bool EffectRules::IsAlive() const {
  return host.Reads(Value::Hp) && host.Expected<std::int32_t>(Value::Hp) >= 1;
}

bool EffectRules::IsReady() const {
  return IsAlive() && host.Reads(Value::Scene) && (host.Expected<std::uint8_t>(Value::Scene) & 0x7F) == 0;
}

Outcome EffectRules::Start(std::string_view code, std::int32_t quantity, std::int64_t nowMs) {
  const std::string_view family = Piece(code, 0);
  const std::string_view key = Piece(code, 1);
  const auto applied = [](bool done) { return done ? Applied : Failed; };
  if (const PoolRow* row = Find(kPools, family)) {
    if (!host.Reads(row->pool)) {
      return Failed;
    }
    auto& current = host.Expected<std::int32_t>(row->pool);
    const auto maximum = host.Expected<std::int32_t>(After(row->pool));
    const float ratio = static_cast<float>(current) / static_cast<float>(maximum);
    if (maximum <= 0 || (row->raises ? ratio >= row->threshold : row->threshold >= ratio) || !host.Writes(row->pool)) {
      return Failed;
    }
    const std::int64_t step = row->divisor == 0 ? 0 : maximum / row->divisor;
    std::int64_t next = row->raises ? current + step : current - step;
    if (row->divisor == 0) {
      next = row->raises ? maximum : 0;
    }
    next = next > maximum ? maximum : next;
    current = static_cast<std::int32_t>(next < row->floor ? row->floor : next);
    return Applied;
  }
  for (const StepRow& row : kSteps) {
    if (family != row.up && family != row.down) {
      continue;
    }
    if (!host.Reads(row.value)) {
      return Failed;
    }
    auto& number = host.Expected<std::int32_t>(row.value, row.index);
    if ((family == row.up ? number >= row.highest : number <= row.lowest) || !host.Writes(row.value)) {
      return Failed;
    }
    number += family == row.up ? 1 : -1;
    return Applied;
  }
  if (const RuneRow* row = Find(kRunes, family)) {
    auto& runes = host.Expected<std::int32_t>(Value::Runes);
    if (!host.Reads(Value::Runes) || (row->unit > 0 ? runes >= 999999999 : runes <= 0) || !host.Writes(Value::Runes)) {
      return Failed;
    }
    const std::int64_t next = runes + quantity * row->unit;
    runes = static_cast<std::int32_t>(row->unit > 0 ? std::min<std::int64_t>(next, 999999999)
                                                    : std::max<std::int64_t>(next, 0));
    return Applied;
  }
  if (const HeldRow* row = Find(kHeld, family)) {
    const bool written = WriteHeld(family, false);
    return row->value == Value::Speed ? applied(written)
                                      : applied(host.IsKnown(Value::Scale) || host.IsKnown(Value::Proportions));
  }
  if (const CameraRule* row = Find(kCameras, family)) {
    return applied(WriteCamera(row->field, row->value));
  }
  if (family == "camfirst") {
    if (!WriteCamera(kHeight, 1.5F) || !WriteCamera(kDistance, 0.1F)) {
      return Failed;
    }
    SetBit(Value::DrawFlag, 0x08, false);
    return Applied;
  }
  if (family == "kill") {
    if (!host.Writes(Value::Hp)) {
      return Failed;
    }
    host.Expected<std::int32_t>(Value::Hp) = 0;
    return Applied;
  }
  if (family == "ohko" || family == "invul") {
    savedHp = host.Expected<std::int32_t>(Value::Hp);
    Apply(family);
    return Applied;
  }
  if (Has(std::to_array<std::string_view>({"nofocus", "allfocus", "nostamina", "allstamina"}), family)) {
    Apply(family);
    return Applied;
  }
  if (family == "nogravity") {
    LetGo();
    return applied(SetBit(Value::GravityFlag, 0x20, true));
  }
  if (family == "invis") {
    return applied(SetBit(Value::DrawFlag, 0x08, false));
  }
  if (family == "infarrows" || family == "infitems") {
    Apply(family);
    return Applied;
  }
  if (family == "hidden") {
    host.Patched() = true;
    return Applied;
  }
  if (family == "statsrng") {
    auto* const attributes = &host.Expected<std::int32_t>(Value::Attributes);
    if (!host.Reads(Value::Attributes) || std::all_of(attributes, attributes + 8, [](auto a) { return a <= 1; }) ||
        !host.Writes(Value::Attributes)) {
      return Failed;
    }
    attributesByChance = true;
    return Applied;
  }
  if (family == "statsup" || family == "statsdown") {
    if (!host.Reads(Value::Attributes)) {
      return Failed;
    }
    for (std::size_t i = 0; i < 8; ++i) {
      savedAttributes[i] = host.Expected<std::int32_t>(Value::Attributes, i);
      if (host.Writes(Value::Attributes)) {
        host.Expected<std::int32_t>(Value::Attributes, i) =
            Wrapped(std::int64_t{savedAttributes[i]} + (family == "statsup" ? 25 : -25));
      }
    }
    return applied(host.Writes(Value::Attributes));
  }
  if (family == "gender" || family == "voice") {
    auto& byte = host.Expected<std::uint8_t>(family == "gender" ? Value::BodyType : Value::Voice);
    if (!host.Reads(Value::Voice) || (family == "gender" && byte > 1) || !host.Writes(Value::Voice)) {
      return Failed;
    }
    byte = static_cast<std::uint8_t>(family == "gender" ? 1 - byte : (byte + 1) % 6);
    return Applied;
  }
  if (family == "skin" || family == "hair") {
    return StartColour(family == "hair", key);
  }
  if (family == "return") {
    const auto grace = host.Expected<std::int32_t>(Value::ReturnGrace);
    return !host.Reads(Value::ReturnGrace) || grace == 0 ? Failed : Warp(grace);
  }
  if (family == "warpe" || family == "warpl") {
    const auto* row = family == "warpe" ? FindKey(kEarlyGraces, key) : FindKey(kLateGraces, key);
    return row == nullptr ? Unknown : Warp(row->graceId);
  }
  if (family == "killboss" || family == "reviveboss") {
    return Boss(key, family == "killboss");
  }
  if (family == "noarmor" || family == "noweapon") {
    const Value slots = family == "noarmor" ? Value::ArmourSlots : Value::WeaponSlots;
    const std::vector<std::int32_t> bare =
        family == "noarmor" ? std::vector{-1, 10100, -1, 10300} : std::vector(6, 110000);
    std::int32_t* const worn = &host.Expected<std::int32_t>(slots);
    if (!host.Writes(slots) || std::equal(bare.begin(), bare.end(), worn)) {
      return Failed;
    }
    std::ranges::copy(bare, worn);
    return Applied;
  }
  constexpr std::pair<std::string_view, std::span<const ItemRow>> kGrants[] = {
      {"misc", kMiscItems},        {"upgradel", kLowUpgrades},     {"upgradem", kMiddleUpgrades},
      {"upgradeh", kHighUpgrades}, {"upgrades", kSpecialUpgrades}, {"weapl", kLowWeapons},
      {"weapm", kMiddleWeapons},   {"weaph", kHighWeapons},        {"weaps", kSpecialWeapons}};
  for (const auto& [name, rows] : kGrants) {
    if (family == name) {
      const auto row = std::ranges::find(rows, key, &ItemRow::key);
      if (row == rows.end()) {
        return Unknown;
      }
      const bool isWeapon = family.starts_with("weap");
      const auto level = static_cast<std::uint32_t>(std::atoi(std::string(Piece(code, 2)).c_str()));
      return Grant(row->number + (family.starts_with("upgrade") ? 0x40000000U : 0) + (isWeapon ? level : 0),
                   family == "misc" ? 5 : 1);
    }
  }
  if (family.starts_with("spawn")) {
    return Spawn(family, key, nowMs);
  }
  return Enemies(family);
}

void EffectRules::Apply(std::string_view code) {
  if (!IsAlive()) {
    return;
  }
  const auto write = [this](Value value, std::int32_t number) {
    if (host.Writes(value)) {
      host.Expected<std::int32_t>(value) = number;
    }
  };
  const auto read = [this](Value value) { return host.Expected<std::int32_t>(value); };
  if (code == "ohko" && read(Value::Hp) > 1) {
    write(Value::Hp, 1);
  } else if (code == "invul") {
    write(Value::Hp, read(Value::MaxHp));
  } else if (code == "nofocus" || code == "allfocus") {
    write(Value::Fp, code == "nofocus" ? 0 : read(Value::MaxFp));
  } else if (code == "nostamina" || code == "allstamina") {
    write(Value::Stamina, code == "nostamina" ? 0 : read(Value::MaxStamina));
  } else if (code == "nogravity") {
    LetGo();
    SetBit(Value::GravityFlag, 0x20, true);
  } else if (code == "invis") {
    SetBit(Value::DrawFlag, 0x08, false);
  } else if (code == "infarrows" || code == "infitems") {
    host.Expected<std::uint8_t>(Value::Switches, code == "infarrows" ? 6 : 3) = 1;
  } else if (code == "camfirst") {
    if (WriteCamera(kHeight, 1.5F) && WriteCamera(kDistance, 0.1F)) {
      SetBit(Value::DrawFlag, 0x08, false);
    }
  } else if (const CameraRule* row = Find(kCameras, code)) {
    WriteCamera(row->field, row->value);
  } else {
    WriteHeld(code, false);
  }
}

void EffectRules::Undo(std::string_view code) {
  if (code.starts_with("skin_") || code.starts_with("hair_")) {
    if (host.IsKnown(Value::SkinColour)) {
      Paint(code.starts_with("hair_"), savedColour[code.starts_with("hair_") ? 1 : 0]);
    }
  } else if (code == "ohko" || code == "invul") {
    if (savedHp > 0 && host.Writes(Value::Hp)) {
      host.Expected<std::int32_t>(Value::Hp) = savedHp;
    }
    savedHp = 0;
  } else if (code == "nogravity") {
    SetBit(Value::GravityFlag, 0x20, false);
  } else if (code == "invis") {
    SetBit(Value::DrawFlag, 0x08, true);
  } else if (code == "hidden") {
    host.Patched() = false;
  } else if (code == "infarrows" || code == "infitems") {
    host.Expected<std::uint8_t>(Value::Switches, code == "infarrows" ? 6 : 3) = 0;
  } else if (code == "statsup" || code == "statsdown") {
    const int sign = code == "statsup" ? 1 : -1;
    for (std::size_t i = 0; i < 8 && host.Writes(Value::Attributes); ++i) {
      auto& attribute = host.Expected<std::int32_t>(Value::Attributes, i);
      if (sign * (std::int64_t{attribute} - savedAttributes[i]) > 15) {
        attribute = Wrapped(std::int64_t{attribute} - sign * 25);
      }
    }
  } else if (code == "camfirst") {
    if (WriteCamera(kHeight, kNeutralCamera[kHeight]) && WriteCamera(kDistance, kNeutralCamera[kDistance])) {
      SetBit(Value::DrawFlag, 0x08, true);
    }
  } else if (const CameraRule* row = Find(kCameras, code)) {
    WriteCamera(row->field, kNeutralCamera[row->field]);
  } else {
    WriteHeld(code, true);
  }
}

bool EffectRules::WriteCamera(int field, float value) {
  const bool fromRow = host.Reads(Value::CameraDistance);
  const auto first = static_cast<int>(fromRow ? Value::CameraDistance : Value::FixedDistance);
  const auto place = static_cast<Value>(first + field);
  if (!host.Writes(place)) {
    return false;
  }
  host.Expected<float>(place) = value;
  return true;
}

bool EffectRules::SetBit(Value value, std::uint8_t bit, bool wanted) {
  if (!host.Reads(value)) {
    return false;
  }
  auto& byte = host.Expected<std::uint8_t>(value);
  if (((byte & bit) != 0) == wanted) {
    return true;
  }
  if (!host.Writes(value)) {
    return false;
  }
  byte = static_cast<std::uint8_t>(wanted ? byte | bit : byte & ~bit);
  return true;
}

// Two animations hold the player in place.
void EffectRules::LetGo() {
  if (host.Reads(Value::Animation) && host.Writes(Value::Hold) &&
      (host.Expected<std::int32_t>(Value::Animation) == 202040 ||
       host.Expected<std::int32_t>(Value::Animation) == 4000)) {
    host.Expected<std::int32_t>(Value::Hold) = 0;
  }
}

bool EffectRules::WriteHeld(std::string_view code, bool undo) {
  const HeldRow* row = Find(kHeld, code);
  if (row == nullptr) {
    return false;
  }
  const bool writes = host.Writes(row->value);
  for (std::size_t i = 0; writes && i < (undo ? row->undoneCount : row->count); ++i) {
    host.Expected<float>(row->value, (undo ? row->undoneFirst : row->first) + i) = undo ? row->neutral : row->held;
  }
  if (undo && row->value == Value::Speed) {
    LetGo();
  }
  return writes;
}

Outcome EffectRules::StartColour(bool hair, std::string_view key) {
  const ColourRow* row = FindKey(kColours, key);
  const Value colour = hair ? Value::HairColour : Value::SkinColour;
  if (row == nullptr) {
    return Unknown;
  }
  if (!host.Reads(colour)) {
    return Failed;
  }
  std::copy_n(&host.Expected<std::uint8_t>(colour), 3, savedColour[hair ? 1 : 0].begin());
  if (!host.Writes(colour)) {
    return Failed;
  }
  Paint(hair, row->colour);
  return Applied;
}

void EffectRules::Paint(bool hair, const std::array<std::uint8_t, 3>& colour) {
  if (!host.Writes(Value::SkinColour)) {
    return;
  }
  std::ranges::copy(colour, &host.Expected<std::uint8_t>(hair ? Value::HairColour : Value::SkinColour));
  auto& toggle = host.Expected<std::int32_t>(hair ? Value::HairToggle : Value::SkinToggle);
  toggle = toggle == 0 ? 1 : 0;
}

Outcome EffectRules::Grant(std::uint32_t id, std::uint32_t count) {
  if (hostFunctionsFault) {
    return Failed;
  }
  calls.push_back({false, id, count});
  return Applied;
}

Outcome EffectRules::Warp(std::int32_t grace) {
  if (hostFunctionsFault) {
    return Failed;
  }
  calls.push_back({true, std::int64_t{grace} - 1000, 0});
  return Applied;
}

Outcome EffectRules::Boss(std::string_view key, bool defeat) {
  const BossFlagRow* row = FindKey(kBossFlags, key);
  if (row == nullptr) {
    return Unknown;
  }
  std::uint8_t& flags = host.Flag(static_cast<std::size_t>(row->offset));
  const auto mask = static_cast<std::uint8_t>(1 << row->bit);
  if (host.FaultOf(Part::Flags) == Fault::Broken || ((flags & mask) != 0) == defeat) {
    return Failed;
  }
  flags ^= mask;
  return Applied;
}

// The characters within `radius`, all of which stand in one line with the player.
std::vector<std::size_t> EffectRules::Near(float radius) const {
  std::vector<std::size_t> found;
  if (!host.Reads(Value::Position)) {
    return found;
  }
  for (std::size_t i = 0; i < std::min<std::size_t>(host.world.CharacterCount(), 512); ++i) {
    if (std::abs(host.OfCharacter<float>(i, character::kX) - host.Expected<float>(Value::Position)) <= radius) {
      found.push_back(i);
    }
  }
  return found;
}

Outcome EffectRules::Enemies(std::string_view family) {
  struct Row {
    std::string_view code;
    bool all, enemies, bosses;
    float radius;
    char change;
  };
  constexpr Row kRows[] = {
      {"killenemies", true, true, false, 15, 'k'},   {"killenemy", false, true, false, 15, 'k'},
      {"killaboss", false, false, true, 25, 'k'},    {"charmenemies", true, true, false, 15, 'c'},
      {"charmenemy", false, true, false, 15, 'c'},   {"damageenemies", true, true, true, 15, 'd'},
      {"damageenemy", false, true, true, 15, 'd'},   {"healenemies", true, true, true, 15, 'h'},
      {"healenemy", false, true, true, 15, 'h'},     {"fullhealenemies", true, true, true, 15, 'f'},
      {"fullhealenemy", false, true, true, 15, 'f'}, {"fastenemies", true, true, false, 15, '>'},
      {"slowenemies", true, true, false, 15, '<'},   {"fastbosses", true, false, true, 15, '>'},
      {"slowbosses", true, false, true, 15, '<'}};
  const Row* row = Find(kRows, family);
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
  const auto spirits = [this] {
    const std::vector<std::size_t> near = Near(30);
    return std::ranges::count_if(near, [this](std::size_t i) {
      const auto id = host.OfCharacter<std::uint32_t>(i, character::kId);
      return std::ranges::find(game::kSpawnATable, id, &game::SpiritRow::id) != std::end(game::kSpawnATable);
    });
  };
  const std::vector<std::size_t> around = Near(20);
  const bool isPossible = nowMs - lastSpawnMs >= 500 && companions.size() < 32 && around.size() < 16;
  std::int32_t level = host.Reads(Value::Level) ? host.Expected<std::int32_t>(Value::Level) / 10 : 0;
  level = level < 0 ? 0 : level > 9 ? 9 : level;
  const game::TieredRow* row = nullptr;
  if (family == "spawn") {
    row = FindKey(game::kSpawnTable, key);
  } else if (family == "spawnc") {
    row = FindKey(game::kSpawnCTable, key);
  } else if (family == "spawng") {
    row = FindKey(game::kSpawnGTable, key);
  } else if (family == "spawnb") {
    row = FindKey(game::kSpawnBTable, key);
    if (std::ranges::count_if(around, [this](std::size_t i) {
          return Has(kBosses, host.OfCharacter<std::uint8_t>(i, character::kTeam));
        }) >= 4) {
      return Failed;
    }
  } else if (family == "spawna") {
    const game::SpiritRow* spirit = FindKey(game::kSpawnATable, key);
    if (spirit == nullptr || spirits() >= 6 || Near(30).size() >= 16 || !isPossible ||
        !WriteSpawn(spirit->id, spirit->id, 0, 0, 0)) {
      return Failed;
    }
    lastSpawnMs = nowMs;
    return Applied;
  } else if (family == "spawni") {
    const game::InvaderRow* invader = FindKey(game::kSpawnITable, key);
    if (invader == nullptr || !isPossible ||
        !WriteSpawn(invader->id, invader->id / 10000 * 10000, 1, invader->valueA, invader->valueB)) {
      return Failed;
    }
    lastSpawnMs = nowMs;
    return Applied;
  } else {
    return Unknown;
  }
  if (row == nullptr || !isPossible) {
    return Failed;
  }
  const std::uint32_t id = row->ids[static_cast<std::size_t>(level)];
  const std::uint32_t second = id / 10000 * 10000;
  if (!WriteSpawn(id, second, 0, 0, 0)) {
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

bool EffectRules::WriteSpawn(std::uint32_t id, std::uint32_t second, std::int32_t mode, std::int32_t a,
                             std::uint32_t b) {
  const auto* const block = reinterpret_cast<const void*>(host.world.SpawnBlock());
  auto& requested = host.ExpectedAt<std::uint8_t>(block, 0x44);
  if (requested != 0 || !host.Reads(Value::Position)) {
    return false;
  }
  const std::uint32_t shown = mode == 1 ? 0 : id / 10000;
  const std::uint32_t digits[] = {shown / 1000, shown / 100 % 10, shown / 10 % 10, shown % 10};
  host.ExpectedAt<std::uint16_t>(block, 0x100) = 'c';
  for (std::size_t i = 0; i < 4; ++i) {
    host.ExpectedAt<std::uint16_t>(block, 0x102 + i * 2) = static_cast<std::uint16_t>((digits[i] + '0') & 0xFF);
  }
  host.ExpectedAt<std::uint16_t>(block, 0x10A) = 0;
  host.ExpectedAt<std::int32_t>(block, 0x178) = mode;
  if (mode == 1) {
    host.ExpectedAt<std::int32_t>(block, 0x17C) = a;
  }
  host.ExpectedAt<std::uint32_t>(block, 0x58) = 0;
  host.ExpectedAt<std::uint32_t>(block, 0xF0) = id;
  host.ExpectedAt<std::uint32_t>(block, 0xF4) = second;
  host.ExpectedAt<std::uint32_t>(block, 0xF8) = b;
  host.ExpectedAt<std::uint32_t>(block, 0xFC) = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    host.ExpectedAt<float>(block, 0xB0 + i * 4) = host.Expected<float>(Value::Position, i);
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
  if (!companions.empty() && WriteSpawn(companions.front(), companions.front() / 10000 * 10000, 0, 0, 0)) {
    companions.pop_front();
  }
}

std::string EffectRules::SettleChances() {
  if (std::exchange(attributesByChance, false)) {
    auto* const actual = static_cast<std::int32_t*>(host.world.At("attributes"));
    std::int32_t* const before = &host.Expected<std::int32_t>(Value::Attributes);
    // Past the ends of 32 bits an attribute wraps, and so does their sum.
    const auto sum = [](const std::int32_t* first) { return std::accumulate(first, first + 8, std::uint32_t{0}); };
    if (sum(actual) != sum(before)) {
      return "the sum of the attributes has changed";
    }
    host.Adopt(actual, 8 * sizeof *actual);
  }
  if (std::exchange(charactersByChance, false)) {
    for (std::size_t i = 0; i < host.world.CharacterCount(); ++i) {
      auto* const actual = reinterpret_cast<std::byte*>(host.world.Character(i));
      if (actual[character::kTrigger] != std::byte{0} && host.OfCharacter<std::uint8_t>(i, character::kTrigger) == 0) {
        restores.push_back({i, 2});
      }
      host.Adopt(actual + character::kTeam, 1);
      host.Adopt(actual + character::kTrigger, 1);
      host.Adopt(actual + character::kHp, sizeof(std::int32_t));
    }
  }
  return {};
}
