#include "tests/simulation/effect_rules.h"

#include <algorithm>

#include "effects/argument_tables.h"
#include "tests/simulation/rows.h"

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
  const Ask ask{Piece(code, 0), Piece(code, 1), Piece(code, 2), quantity, nowMs};
  for (const auto start : {&EffectRules::StartNumber, &EffectRules::StartAttributes, &EffectRules::StartHold,
                           &EffectRules::StartLook, &EffectRules::StartGrant, &EffectRules::StartWorld}) {
    if (const std::optional<Outcome> outcome = (this->*start)(ask)) {
      return *outcome;
    }
  }
  return Unknown;
}

std::optional<Outcome> EffectRules::StartNumber(const Ask& ask) {
  if (const PoolRow* row = Find(kPools, ask.family)) {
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
    if (ask.family != row.up && ask.family != row.down) {
      continue;
    }
    if (!host.Reads(row.value)) {
      return Failed;
    }
    auto& number = host.Expected<std::int32_t>(row.value, row.index);
    if ((ask.family == row.up ? number >= row.highest : number <= row.lowest) || !host.Writes(row.value)) {
      return Failed;
    }
    number += ask.family == row.up ? 1 : -1;
    return Applied;
  }
  if (const RuneRow* row = Find(kRunes, ask.family)) {
    auto& runes = host.Expected<std::int32_t>(Value::Runes);
    if (!host.Reads(Value::Runes) || (row->unit > 0 ? runes >= 999999999 : runes <= 0) || !host.Writes(Value::Runes)) {
      return Failed;
    }
    const std::int64_t next = runes + ask.quantity * row->unit;
    runes = static_cast<std::int32_t>(row->unit > 0 ? std::min<std::int64_t>(next, 999999999)
                                                    : std::max<std::int64_t>(next, 0));
    return Applied;
  }
  if (ask.family == "kill") {
    if (!host.Writes(Value::Hp)) {
      return Failed;
    }
    host.Expected<std::int32_t>(Value::Hp) = 0;
    return Applied;
  }
  return std::nullopt;
}

std::optional<Outcome> EffectRules::StartAttributes(const Ask& ask) {
  if (ask.family == "statsrng") {
    auto* const attributes = &host.Expected<std::int32_t>(Value::Attributes);
    if (!host.Reads(Value::Attributes) || std::all_of(attributes, attributes + 8, [](auto a) { return a <= 1; }) ||
        !host.Writes(Value::Attributes)) {
      return Failed;
    }
    attributesByChance = true;
    return Applied;
  }
  if (ask.family == "statsup" || ask.family == "statsdown") {
    if (!host.Reads(Value::Attributes)) {
      return Failed;
    }
    for (std::size_t i = 0; i < 8; ++i) {
      savedAttributes[i] = host.Expected<std::int32_t>(Value::Attributes, i);
      if (host.Writes(Value::Attributes)) {
        host.Expected<std::int32_t>(Value::Attributes, i) =
            Wrapped(std::int64_t{savedAttributes[i]} + (ask.family == "statsup" ? 25 : -25));
      }
    }
    return host.Writes(Value::Attributes) ? Applied : Failed;
  }
  return std::nullopt;
}

std::optional<Outcome> EffectRules::StartHold(const Ask& ask) {
  const auto applied = [](bool done) { return done ? Applied : Failed; };
  if (const HeldRow* row = Find(kHeld, ask.family)) {
    const bool written = WriteHeld(ask.family, false);
    return row->value == Value::Speed ? applied(written)
                                      : applied(host.IsKnown(Value::Scale) || host.IsKnown(Value::Proportions));
  }
  if (const CameraRule* row = Find(kCameras, ask.family)) {
    return applied(WriteCamera(row->field, row->value));
  }
  if (ask.family == "camfirst") {
    if (!WriteCamera(kHeight, 1.5F) || !WriteCamera(kDistance, 0.1F)) {
      return Failed;
    }
    SetBit(Value::DrawFlag, 0x08, false);
    return Applied;
  }
  if (ask.family == "ohko" || ask.family == "invul") {
    savedHp = host.Expected<std::int32_t>(Value::Hp);
    Apply(ask.family);
    return Applied;
  }
  if (Has(std::to_array<std::string_view>({"nofocus", "allfocus", "nostamina", "allstamina"}), ask.family)) {
    Apply(ask.family);
    return Applied;
  }
  if (ask.family == "nogravity") {
    LetGo();
    return applied(SetBit(Value::GravityFlag, 0x20, true));
  }
  if (ask.family == "invis") {
    return applied(SetBit(Value::DrawFlag, 0x08, false));
  }
  if (ask.family == "infarrows" || ask.family == "infitems") {
    Apply(ask.family);
    return Applied;
  }
  if (ask.family == "hidden") {
    host.Patched() = true;
    return Applied;
  }
  return std::nullopt;
}

// Appearance and equipment.
std::optional<Outcome> EffectRules::StartLook(const Ask& ask) {
  if (ask.family == "gender" || ask.family == "voice") {
    auto& byte = host.Expected<std::uint8_t>(ask.family == "gender" ? Value::BodyType : Value::Voice);
    if (!host.Reads(Value::Voice) || (ask.family == "gender" && byte > 1) || !host.Writes(Value::Voice)) {
      return Failed;
    }
    byte = static_cast<std::uint8_t>(ask.family == "gender" ? 1 - byte : (byte + 1) % 6);
    return Applied;
  }
  if (ask.family == "skin" || ask.family == "hair") {
    return StartColour(ask.family == "hair", ask.key);
  }
  if (ask.family == "noarmor" || ask.family == "noweapon") {
    const Value slots = ask.family == "noarmor" ? Value::ArmourSlots : Value::WeaponSlots;
    const std::vector<std::int32_t> bare =
        ask.family == "noarmor" ? std::vector{-1, 10100, -1, 10300} : std::vector(6, 110000);
    std::int32_t* const worn = &host.Expected<std::int32_t>(slots);
    if (!host.Writes(slots) || std::equal(bare.begin(), bare.end(), worn)) {
      return Failed;
    }
    std::ranges::copy(bare, worn);
    return Applied;
  }
  return std::nullopt;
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
