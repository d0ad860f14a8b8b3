#include "tests/simulation/effect_rules.h"

#include <algorithm>

#include "effects/argument_tables.h"
#include "tests/simulation/rows.h"

namespace {

using enum Outcome;

// Beside those that hold a number.
constexpr std::string_view kTimedCodes[] = {"ohko",       "invul",     "nofocus",   "allfocus", "nostamina",
                                            "allstamina", "nogravity", "invis",     "hidden",   "infarrows",
                                            "infitems",   "statsup",   "statsdown", "camfirst"};
// Beside those that are about enemies.
constexpr std::string_view kBlockedCodes[] = {"kill",  "ohko",  "invul", "hidden",  "autoparry",
                                              "heals", "healm", "healb", "damages", "damagem"};

constexpr std::int64_t kAll = std::int64_t{1} << 40;  // more than a pool holds
struct PoolRow {
  std::string_view code;
  Value<std::int32_t> pool;  // its maximum follows it
  bool raises;
  std::int32_t divisor;  // of the maximum; 0: all of it
  float threshold;
  std::int32_t floor;
};
constexpr PoolRow kPools[] = {
    {"damages", "hp"_value, false, 5, 0.1F, 1},        {"damagem", "hp"_value, false, 2, 0.2F, 1},
    {"heals", "hp"_value, true, 5, 0.9F, 0},           {"healm", "hp"_value, true, 2, 0.8F, 0},
    {"healb", "hp"_value, true, 0, 0.8F, 0},           {"drains", "fp"_value, false, 5, 0.05F, 0},
    {"drainm", "fp"_value, false, 2, 0.1F, 1},         {"drainb", "fp"_value, false, 0, 0.1F, 0},
    {"restores", "fp"_value, true, 5, 0.95F, 0},       {"restorem", "fp"_value, true, 2, 0.9F, 0},
    {"restoreb", "fp"_value, true, 0, 0.9F, 0},        {"sdrains", "stamina"_value, false, 5, 0.05F, 0},
    {"sdrainm", "stamina"_value, false, 2, 0.1F, 1},   {"sdrainb", "stamina"_value, false, 0, 0.1F, 0},
    {"srestores", "stamina"_value, true, 5, 0.95F, 0}, {"srestorem", "stamina"_value, true, 2, 0.9F, 0},
    {"srestoreb", "stamina"_value, true, 0, 0.9F, 0}};

struct StepRow {
  std::string_view up, down;
  Value<std::int32_t> value;
  std::size_t index;
  std::int32_t highest, lowest;
};
constexpr StepRow kSteps[] = {
    {"levelup", "leveldown", "level"_value, 0, 999, 1},     {"newgameup", "newgamedown", "cycle"_value, 0, 8, 0},
    {"vigorup", "vigordown", "attributes"_value, 0, 99, 1}, {"mindup", "minddown", "attributes"_value, 1, 99, 1},
    {"endup", "enddown", "attributes"_value, 2, 99, 1},     {"strup", "strdown", "attributes"_value, 3, 99, 1},
    {"dexup", "dexdown", "attributes"_value, 4, 99, 1},     {"intup", "intdown", "attributes"_value, 5, 99, 1},
    {"faithup", "faithdown", "attributes"_value, 6, 99, 1}, {"arcup", "arcdown", "attributes"_value, 7, 99, 1}};

struct RuneRow {
  std::string_view code;
  std::int64_t unit;
};
constexpr RuneRow kRunes[] = {{"runesups", 10},   {"runesupm", 100},   {"runesupb", 1000},
                              {"runedowns", -10}, {"runedownm", -100}, {"runedownb", -1000}};

struct HeldRow {
  std::string_view code;
  Value<float> value;
  std::size_t first, count;
  float held;
  std::size_t undone;  // so many from the first
  float neutral;
};
constexpr HeldRow kHeld[] = {{"fast", "speed"_value, 0, 1, 2.0F, 1, 1},
                             {"slow", "speed"_value, 0, 1, 0.5F, 1, 1},
                             {"hyper", "speed"_value, 0, 1, 8.0F, 1, 1},
                             {"ultraslow", "speed"_value, 0, 1, 0.125F, 1, 1},
                             {"freeze", "speed"_value, 0, 1, 0, 1, 1},
                             {"giant", "scale"_value, 0, 3, 2.0F, 3, 1},
                             {"tiny", "scale"_value, 0, 3, 0.5F, 3, 1},
                             {"wide", "scale"_value, 0, 1, 3.0F, 3, 1},
                             {"narrow", "scale"_value, 0, 1, 0.33F, 3, 1},
                             {"tall", "scale"_value, 1, 1, 3.0F, 3, 1},
                             {"short", "scale"_value, 1, 1, 0.33F, 3, 1},
                             {"thick", "scale"_value, 2, 1, 3.0F, 3, 1},
                             {"thin", "scale"_value, 2, 1, 0.33F, 3, 1},
                             {"sumo", "proportions"_value, 0, 7, 10, 7, 0.0004F},
                             {"slender", "proportions"_value, 0, 7, -5, 7, 0.0004F},
                             {"bighead", "proportions"_value, 0, 1, 10, 1, 0.0004F},
                             {"gianthead", "proportions"_value, 0, 1, 75, 1, 0.0004F},
                             {"smallhead", "proportions"_value, 0, 1, -5, 1, 0.0004F}};

constexpr std::size_t kDistance = 0;
constexpr std::size_t kHeight = 1;
constexpr std::size_t kFov = 2;
constexpr float kNeutralCamera[] = {3.8F, 1.45F, 48};
struct CameraRule {
  std::string_view code;
  std::size_t field;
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

Value<std::int32_t> After(Value<std::int32_t> value) {
  return {{value.row + 1}};
}

std::int32_t Wrapped(std::int64_t number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

}  // namespace

bool EffectRules::IsTimed(std::string_view code) {
  return Find(kHeld, code) != nullptr || Find(kCameras, code) != nullptr || Has(kTimedCodes, code) ||
         code.starts_with("skin_") || code.starts_with("hair_");
}

bool EffectRules::WaitsInSafeArea(std::string_view code) {
  return Has(kBlockedCodes, Piece(code, 0)) || IsAboutEnemies(Piece(code, 0));
}

bool EffectRules::IsAlive() const {
  return host.Reads("hp"_value) && host.Expected("hp"_value) >= 1;
}

bool EffectRules::IsReady() const {
  return IsAlive() && host.Reads("scene"_value) && (host.Expected("scene"_value) & 0x7F) == 0;
}

Outcome EffectRules::Start(std::string_view code, std::int32_t quantity, std::int64_t nowMs) {
  const Ask ask{Piece(code, 0), Piece(code, 1), Piece(code, 2), quantity, nowMs};
  GoOnFromChance(ask.family);
  for (const auto start : {&EffectRules::StartNumber, &EffectRules::StartTimed, &EffectRules::StartLook,
                           &EffectRules::StartGrant, &EffectRules::StartWorld}) {
    if (const std::optional<Outcome> outcome = (this->*start)(ask)) {
      return *outcome;
    }
  }
  return Unknown;
}

void EffectRules::GoOnFromChance(std::string_view family) {
  const auto isStep = [family](const StepRow& row) { return family == row.up || family == row.down; };
  undecided = undecided || (attributesByChance && (family.starts_with("stats") || std::ranges::any_of(kSteps, isStep)));
}

std::optional<Outcome> EffectRules::StartNumber(const Ask& ask) {
  if (const PoolRow* row = Find(kPools, ask.family)) {
    if (!host.Reads(row->pool)) {
      return Failed;
    }
    auto& current = host.Expected(row->pool);
    const auto maximum = host.Expected(After(row->pool));
    const float ratio = static_cast<float>(current) / static_cast<float>(maximum);
    if (maximum <= 0 || (row->raises ? ratio >= row->threshold : row->threshold >= ratio) || !host.Writes(row->pool)) {
      return Failed;
    }
    const std::int64_t step = row->divisor == 0 ? kAll : maximum / row->divisor;
    const std::int64_t next = row->raises ? current + step : current - step;
    current = static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(next, maximum), row->floor));
    return Applied;
  }
  for (const StepRow& row : kSteps) {
    if (ask.family != row.up && ask.family != row.down) {
      continue;
    }
    if (!host.Reads(row.value)) {
      return Failed;
    }
    auto& number = host.Expected(row.value, row.index);
    if ((ask.family == row.up ? number >= row.highest : number <= row.lowest) || !host.Writes(row.value)) {
      return Failed;
    }
    number += ask.family == row.up ? 1 : -1;
    return Applied;
  }
  if (const RuneRow* row = Find(kRunes, ask.family)) {
    auto& runes = host.Expected("runes"_value);
    if (!host.Reads("runes"_value) || (row->unit > 0 ? runes >= 999999999 : runes <= 0) ||
        !host.Writes("runes"_value)) {
      return Failed;
    }
    const std::int64_t next = runes + ask.quantity * row->unit;
    runes = static_cast<std::int32_t>(row->unit > 0 ? std::min<std::int64_t>(next, 999999999)
                                                    : std::max<std::int64_t>(next, 0));
    return Applied;
  }
  if (ask.family == "kill") {
    if (!host.Writes("hp"_value)) {
      return Failed;
    }
    host.Expected("hp"_value) = 0;
    return Applied;
  }
  if (ask.family == "statsrng") {
    auto* const attributes = &host.Expected("attributes"_value);
    if (!host.Writes("attributes"_value) || std::all_of(attributes, attributes + 8, [](auto a) { return a <= 1; })) {
      return Failed;
    }
    attributesByChance = true;
    return Applied;
  }
  return std::nullopt;
}

std::optional<Outcome> EffectRules::StartTimed(const Ask& ask) {
  if (!IsTimed(ask.family)) {
    return std::nullopt;
  }
  if (ask.family == "statsup" || ask.family == "statsdown") {
    if (!host.Reads("attributes"_value)) {
      return Failed;
    }
    for (std::size_t i = 0; i < 8; ++i) {
      savedAttributes[i] = host.Expected("attributes"_value, i);
      if (host.Writes("attributes"_value)) {
        host.Expected("attributes"_value, i) =
            Wrapped(std::int64_t{savedAttributes[i]} + (ask.family == "statsup" ? 25 : -25));
      }
    }
    return host.Writes("attributes"_value) ? Applied : Failed;
  }
  if (ask.family == "hidden") {
    host.Patched() = true;
    return Applied;
  }
  if (ask.family == "ohko" || ask.family == "invul") {
    savedHp = host.Expected("hp"_value);
  }
  return Apply(ask.family) ? Applied : Failed;
}

// Appearance and equipment.
std::optional<Outcome> EffectRules::StartLook(const Ask& ask) {
  if (ask.family == "gender" || ask.family == "voice") {
    auto& byte = host.Expected(ask.family == "gender" ? "body_type"_value : "voice"_value);
    if (!host.Reads("voice"_value) || (ask.family == "gender" && byte > 1) || !host.Writes("voice"_value)) {
      return Failed;
    }
    byte = static_cast<std::uint8_t>(ask.family == "gender" ? 1 - byte : (byte + 1) % 6);
    return Applied;
  }
  if (ask.family == "skin" || ask.family == "hair") {
    return StartColour(ask.family == "hair", ask.key);
  }
  if (ask.family == "noarmor" || ask.family == "noweapon") {
    const auto slots = ask.family == "noarmor" ? "armour_slots"_value : "weapon_slots"_value;
    const std::vector<std::int32_t> bare =
        ask.family == "noarmor" ? std::vector{-1, 10100, -1, 10300} : std::vector(6, 110000);
    std::int32_t* const worn = &host.Expected(slots);
    if (!host.Writes(slots) || std::equal(bare.begin(), bare.end(), worn)) {
      return Failed;
    }
    std::ranges::copy(bare, worn);
    return Applied;
  }
  return std::nullopt;
}

bool EffectRules::Apply(std::string_view code) {
  if (!IsAlive()) {
    return false;
  }
  const auto write = [this](Value<std::int32_t> value, std::int32_t number) {
    if (host.Writes(value)) {
      host.Expected(value) = number;
    }
    return true;
  };
  const auto read = [this](Value<std::int32_t> value) { return host.Expected(value); };
  if (code == "ohko") {
    return write("hp"_value, std::min(read("hp"_value), 1));
  }
  if (code == "invul") {
    return write("hp"_value, read("max_hp"_value));
  }
  if (code == "nofocus" || code == "allfocus") {
    return write("fp"_value, code == "nofocus" ? 0 : read("max_fp"_value));
  }
  if (code == "nostamina" || code == "allstamina") {
    return write("stamina"_value, code == "nostamina" ? 0 : read("max_stamina"_value));
  }
  if (code == "nogravity") {
    LetGo();
    return SetBit("gravity_flag"_value, 0x20, true);
  }
  if (code == "invis") {
    return SetBit("draw_flag"_value, 0x08, false);
  }
  if (code == "infarrows" || code == "infitems") {
    host.Expected("switches"_value, code == "infarrows" ? 6 : 3) = 1;
    return true;
  }
  if (code == "camfirst") {
    return WriteFirstPerson(1.5F, 0.1F, false);
  }
  if (const CameraRule* row = Find(kCameras, code)) {
    return WriteCamera(row->field, row->value);
  }
  return WriteHeld(code, false);
}

void EffectRules::Undo(std::string_view code) {
  GoOnFromChance(code);
  if (code.starts_with("skin_") || code.starts_with("hair_")) {
    if (host.IsKnown("skin_colour"_value)) {
      Paint(code.starts_with("hair_"), savedColour[code.starts_with("hair_") ? 1 : 0]);
    }
  } else if (code == "ohko" || code == "invul") {
    if (savedHp > 0 && host.Writes("hp"_value)) {
      host.Expected("hp"_value) = savedHp;
    }
    savedHp = 0;
  } else if (code == "nogravity") {
    SetBit("gravity_flag"_value, 0x20, false);
  } else if (code == "invis") {
    SetBit("draw_flag"_value, 0x08, true);
  } else if (code == "hidden") {
    host.Patched() = false;
  } else if (code == "infarrows" || code == "infitems") {
    host.Expected("switches"_value, code == "infarrows" ? 6 : 3) = 0;
  } else if (code == "statsup" || code == "statsdown") {
    const int sign = code == "statsup" ? 1 : -1;
    for (std::size_t i = 0; i < 8 && host.Writes("attributes"_value); ++i) {
      auto& attribute = host.Expected("attributes"_value, i);
      if (sign * (std::int64_t{attribute} - savedAttributes[i]) > 15) {
        attribute = Wrapped(std::int64_t{attribute} - sign * 25);
      }
    }
  } else if (code == "camfirst") {
    WriteFirstPerson(kNeutralCamera[kHeight], kNeutralCamera[kDistance], true);
  } else if (const CameraRule* row = Find(kCameras, code)) {
    WriteCamera(row->field, kNeutralCamera[row->field]);
  } else {
    WriteHeld(code, true);
  }
}

bool EffectRules::WriteCamera(std::size_t field, float value) {
  const bool fromRow = host.Reads("camera_distance"_value);
  const Value<float> first = fromRow ? "camera_distance"_value : "fixed_camera_distance"_value;
  const Value<float> place = {{first.row + field}};
  if (!host.Writes(place)) {
    return false;
  }
  host.Expected(place) = value;
  return true;
}

bool EffectRules::WriteFirstPerson(float height, float distance, bool isDrawn) {
  if (!WriteCamera(kHeight, height) || !WriteCamera(kDistance, distance)) {
    return false;
  }
  SetBit("draw_flag"_value, 0x08, isDrawn);
  return true;
}

bool EffectRules::SetBit(Value<std::uint8_t> value, std::uint8_t bit, bool wanted) {
  if (!host.Reads(value)) {
    return false;
  }
  auto& byte = host.Expected(value);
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
  if (host.Reads("animation"_value) && host.Writes("hold"_value) &&
      (host.Expected("animation"_value) == 202040 || host.Expected("animation"_value) == 4000)) {
    host.Expected("hold"_value) = 0;
  }
}

// Of the body's shape, one half that is there is enough.
bool EffectRules::WriteHeld(std::string_view code, bool undo) {
  const HeldRow* row = Find(kHeld, code);
  if (row == nullptr) {
    return false;
  }
  const bool writes = host.Writes(row->value);
  for (std::size_t i = 0; writes && i < (undo ? row->undone : row->count); ++i) {
    host.Expected(row->value, undo ? i : row->first + i) = undo ? row->neutral : row->held;
  }
  if (undo && row->value == "speed"_value) {
    LetGo();
  }
  return row->value == "speed"_value ? writes : host.IsKnown("scale"_value) || host.IsKnown("proportions"_value);
}

Outcome EffectRules::StartColour(bool hair, std::string_view key) {
  const ColourRow* row = FindKey(kColours, key);
  const auto colour = hair ? "hair_colour"_value : "skin_colour"_value;
  if (row == nullptr) {
    return Unknown;
  }
  if (!host.Reads(colour)) {
    return Failed;
  }
  std::copy_n(&host.Expected(colour), 3, savedColour[hair ? 1 : 0].begin());
  if (!host.Writes(colour)) {
    return Failed;
  }
  Paint(hair, row->colour);
  return Applied;
}

void EffectRules::Paint(bool hair, const std::array<std::uint8_t, 3>& colour) {
  if (!host.Writes("skin_colour"_value)) {
    return;
  }
  std::ranges::copy(colour, &host.Expected(hair ? "hair_colour"_value : "skin_colour"_value));
  auto& toggle = host.Expected(hair ? "hair_toggle"_value : "skin_toggle"_value);
  toggle = toggle == 0 ? 1 : 0;
}
