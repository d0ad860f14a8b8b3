#include "tests/simulation/effect_rules.h"

#include <algorithm>

#include "effects/argument_tables.h"
#include "tests/simulation/rows.h"

namespace {

using enum Outcome;

// Beside those that hold a number.
constexpr std::string_view kTimedCodes[] = {"nogravity", "invis",   "hidden",    "infarrows",
                                            "infitems",  "statsup", "statsdown", "camfirst"};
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

struct NumberRow {
  std::string_view up, down;
  Value<std::int32_t> value;
  std::size_t index;
  std::int64_t lowest, highest;
  std::int32_t unit;  // for each of the quantity; 0: a step of one, whatever the quantity
};
constexpr NumberRow kNumbers[] = {{"levelup", "leveldown", "level"_value, 0, 1, 999, 0},
                                  {"newgameup", "newgamedown", "cycle"_value, 0, 0, 8, 0},
                                  {"vigorup", "vigordown", "attributes"_value, 0, 1, 99, 0},
                                  {"mindup", "minddown", "attributes"_value, 1, 1, 99, 0},
                                  {"endup", "enddown", "attributes"_value, 2, 1, 99, 0},
                                  {"strup", "strdown", "attributes"_value, 3, 1, 99, 0},
                                  {"dexup", "dexdown", "attributes"_value, 4, 1, 99, 0},
                                  {"intup", "intdown", "attributes"_value, 5, 1, 99, 0},
                                  {"faithup", "faithdown", "attributes"_value, 6, 1, 99, 0},
                                  {"arcup", "arcdown", "attributes"_value, 7, 1, 99, 0},
                                  {"runesups", "runedowns", "runes"_value, 0, 0, 999999999, 10},
                                  {"runesupm", "runedownm", "runes"_value, 0, 0, 999999999, 100},
                                  {"runesupb", "runedownb", "runes"_value, 0, 0, 999999999, 1000}};

// Of a player who is alive, so one HP is the least.
constexpr std::int32_t kFull = -1;
struct PoolHoldRow {
  std::string_view code;
  Value<std::int32_t> pool;  // its maximum follows it
  std::int32_t held;
};
constexpr PoolHoldRow kPoolHolds[] = {{"ohko", "hp"_value, 1},           {"invul", "hp"_value, kFull},
                                      {"nofocus", "fp"_value, 0},        {"allfocus", "fp"_value, kFull},
                                      {"nostamina", "stamina"_value, 0}, {"allstamina", "stamina"_value, kFull}};

struct HeldRow {
  std::string_view code;
  Value<float> value;
  std::size_t first, count;
  float held, neutral;
};
constexpr HeldRow kHeld[] = {{"fast", "speed"_value, 0, 1, 2.0F, 1},
                             {"slow", "speed"_value, 0, 1, 0.5F, 1},
                             {"hyper", "speed"_value, 0, 1, 8.0F, 1},
                             {"ultraslow", "speed"_value, 0, 1, 0.125F, 1},
                             {"freeze", "speed"_value, 0, 1, 0, 1},
                             {"giant", "scale"_value, 0, 3, 2.0F, 1},
                             {"tiny", "scale"_value, 0, 3, 0.5F, 1},
                             {"wide", "scale"_value, 0, 1, 3.0F, 1},
                             {"narrow", "scale"_value, 0, 1, 0.33F, 1},
                             {"tall", "scale"_value, 1, 1, 3.0F, 1},
                             {"short", "scale"_value, 1, 1, 0.33F, 1},
                             {"thick", "scale"_value, 2, 1, 3.0F, 1},
                             {"thin", "scale"_value, 2, 1, 0.33F, 1},
                             {"sumo", "proportions"_value, 0, 7, 10, 0.0004F},
                             {"slender", "proportions"_value, 0, 7, -5, 0.0004F},
                             {"bighead", "proportions"_value, 0, 1, 10, 0.0004F},
                             {"gianthead", "proportions"_value, 0, 1, 75, 0.0004F},
                             {"smallhead", "proportions"_value, 0, 1, -5, 0.0004F},
                             {"camnear", "camera_distance"_value, 0, 1, 1, 3.8F},
                             {"camfar", "camera_distance"_value, 0, 1, 10, 3.8F},
                             {"camwide", "camera_fov"_value, 0, 1, 120, 48},
                             {"camewide", "camera_fov"_value, 0, 1, 140, 48},
                             {"caminvert", "camera_fov"_value, 0, 1, 300, 48},
                             {"camhigh", "camera_height"_value, 0, 1, 3, 1.45F},
                             {"camlow", "camera_height"_value, 0, 1, 0.5F, 1.45F}};

std::string_view Piece(std::string_view code, int index) {
  for (; index > 0; --index) {
    const std::size_t at = code.find('_');
    code = at == std::string_view::npos ? std::string_view() : code.substr(at + 1);
  }
  return code.substr(0, code.find('_'));
}

Value<std::int32_t> MaximumOf(Value<std::int32_t> pool) {
  return {{pool.row + 1}};
}

std::int32_t Wrapped(std::int64_t number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

bool SetBit(HostImage& host, Value<std::uint8_t> value, std::uint8_t bit, bool wanted) {
  const std::uint8_t byte = host.Expected(value);
  const auto next = static_cast<std::uint8_t>(wanted ? byte | bit : byte & ~bit);
  return host.Reads(value) && (next == byte || host.Write(value, next));
}

// Two animations hold the player in place.
void LetGo(HostImage& host) {
  const std::int32_t animation = host.Expected("animation"_value);
  if (host.Reads("animation"_value) && (animation == 202040 || animation == 4000)) {
    host.Write("hold"_value, 0);
  }
}

// Another camera stands in for one whose table can't be read.
Value<float> Camera(const HostImage& host, Value<float> value) {
  constexpr std::size_t kFixed = "fixed_camera_distance"_value.row - "camera_distance"_value.row;
  return host.Reads(value) ? value : Value<float>{{value.row + kFixed}};
}

// What a timed effect writes in every pass, or at its end. False when it could not be.
bool WriteHeld(HostImage& host, const HeldRow& row, bool on) {
  const bool isSpeed = row.value == "speed"_value;
  const bool isScale = row.value == "scale"_value;  // is made normal on all axes
  const bool isBody = isScale || row.value == "proportions"_value;
  const Value<float> value = isSpeed || isBody ? row.value : Camera(host, row.value);
  for (std::size_t i = 0; i < (isScale && !on ? 3 : row.count); ++i) {
    host.Write(value, on ? row.held : row.neutral, on ? row.first + i : i);
  }
  if (isSpeed && !on) {
    LetGo(host);
  }
  // Of the body's shape, one half that is there is enough.
  return isBody ? host.IsKnown("scale"_value) || host.IsKnown("proportions"_value) : host.Writes(value);
}

bool Write(HostImage& host, std::string_view code, bool on) {
  if (const PoolHoldRow* row = Find(kPoolHolds, code)) {
    if (on) {
      host.Write(row->pool, row->held == kFull ? host.Expected(MaximumOf(row->pool)) : row->held);
    }
    return true;
  }
  if (code == "nogravity") {
    if (on) {
      LetGo(host);
    }
    return SetBit(host, "gravity_flag"_value, 0x20, on);
  }
  if (code == "invis") {
    return SetBit(host, "draw_flag"_value, 0x08, !on);
  }
  if (code == "infarrows" || code == "infitems") {
    return host.Write("switches"_value, on ? 1 : 0, code == "infarrows" ? 6 : 3);
  }
  if (code == "camfirst") {
    const bool isWritten = host.Write(Camera(host, "camera_height"_value), on ? 1.5F : 1.45F) &&
                           host.Write(Camera(host, "camera_distance"_value), on ? 0.1F : 3.8F);
    if (isWritten) {
      SetBit(host, "draw_flag"_value, 0x08, !on);
    }
    return isWritten;
  }
  const HeldRow* row = Find(kHeld, code);
  return row != nullptr && WriteHeld(host, *row, on);
}

Value<std::uint8_t> ColourOf(bool hair) {
  return hair ? "hair_colour"_value : "skin_colour"_value;
}

bool Paint(HostImage& host, bool hair, const std::array<std::uint8_t, 3>& colour) {
  auto& toggle = host.Expected(hair ? "hair_toggle"_value : "skin_toggle"_value);
  if (host.Writes(ColourOf(hair))) {
    std::ranges::copy(colour, &host.Expected(ColourOf(hair)));
    toggle = toggle == 0 ? 1 : 0;
  }
  return host.Writes(ColourOf(hair));
}

}  // namespace

bool EffectRules::IsTimed(std::string_view code) {
  return Find(kHeld, code) != nullptr || Find(kPoolHolds, code) != nullptr || Has(kTimedCodes, code) ||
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
  Outcome outcome = Unknown;
  for (const auto start :
       {&EffectRules::StartNumber, &EffectRules::StartTimed, &EffectRules::StartLook, &EffectRules::StartGrant,
        &EffectRules::StartTravel, &EffectRules::StartBoss, &EffectRules::StartOnEnemies, &EffectRules::StartSpawn}) {
    outcome = outcome == Unknown ? (this->*start)(ask) : outcome;
  }
  return outcome;
}

void EffectRules::GoOnFromChance(std::string_view family) {
  const auto isStep = [family](const NumberRow& row) {
    return row.value == "attributes"_value && (family == row.up || family == row.down);
  };
  undecided =
      undecided || (attributesByChance && (family.starts_with("stats") || std::ranges::any_of(kNumbers, isStep)));
}

Outcome EffectRules::StartNumber(const Ask& ask) {
  if (const PoolRow* row = Find(kPools, ask.family)) {
    const std::int64_t current = host.Expected(row->pool);
    const std::int64_t maximum = host.Expected(MaximumOf(row->pool));
    const float ratio = static_cast<float>(current) / static_cast<float>(maximum);
    const bool isPossible = maximum > 0 && (row->raises ? ratio < row->threshold : ratio > row->threshold);
    const std::int64_t step = row->divisor == 0 ? kAll : maximum / row->divisor;
    const std::int64_t next = std::min(row->raises ? current + step : current - step, maximum);
    return OutcomeOf(isPossible && host.Write(row->pool, Wrapped(std::max<std::int64_t>(next, row->floor))));
  }
  for (const NumberRow& row : kNumbers) {
    const bool raises = ask.family == row.up;
    if (raises || ask.family == row.down) {
      const std::int64_t number = host.Expected(row.value, row.index);
      const std::int64_t step = row.unit == 0 ? 1 : std::int64_t{ask.quantity} * row.unit;
      const std::int64_t next = raises ? std::min(number + step, row.highest) : std::max(number - step, row.lowest);
      const bool isPossible = raises ? number < row.highest : number > row.lowest;
      return OutcomeOf(isPossible && host.Write(row.value, Wrapped(next), row.index));
    }
  }
  if (ask.family == "kill") {
    return OutcomeOf(host.Write("hp"_value, 0));
  }
  if (ask.family == "statsrng") {
    const auto* const attributes = &host.Expected("attributes"_value);
    const bool isPossible = host.Writes("attributes"_value) &&
                            std::any_of(attributes, attributes + 8, [](std::int32_t points) { return points > 1; });
    attributesByChance = attributesByChance || isPossible;
    return OutcomeOf(isPossible);
  }
  return Unknown;
}

Outcome EffectRules::StartTimed(const Ask& ask) {
  if (!IsTimed(ask.family)) {
    return Unknown;
  }
  if (ask.family.starts_with("stats")) {
    for (std::size_t i = 0; i < 8 && host.Reads("attributes"_value); ++i) {
      savedAttributes[i] = host.Expected("attributes"_value, i);
      host.Write("attributes"_value, Wrapped(std::int64_t{savedAttributes[i]} + (ask.family == "statsup" ? 25 : -25)),
                 i);
    }
    return OutcomeOf(host.Writes("attributes"_value));
  }
  if (ask.family == "hidden") {
    host.isPatched = true;
    return Applied;
  }
  if (ask.family == "ohko" || ask.family == "invul") {
    savedHp = host.Expected("hp"_value);
  }
  return OutcomeOf(Apply(ask.family));
}

// Appearance and equipment.
Outcome EffectRules::StartLook(const Ask& ask) {
  if (ask.family == "gender") {
    const int type = host.Expected("body_type"_value);
    return OutcomeOf(type <= 1 && host.Write("body_type"_value, static_cast<std::uint8_t>(1 - type)));
  }
  if (ask.family == "voice") {
    return OutcomeOf(host.Write("voice"_value, static_cast<std::uint8_t>((host.Expected("voice"_value) + 1) % 6)));
  }
  if (ask.family == "skin" || ask.family == "hair") {
    const ColourRow* row = FindKey(ColourTable, ask.key);
    const bool hair = ask.family == "hair";
    if (row != nullptr && host.Reads(ColourOf(hair))) {
      std::copy_n(&host.Expected(ColourOf(hair)), 3, savedColour[hair ? 1 : 0].begin());
    }
    return row == nullptr ? Unknown : OutcomeOf(Paint(host, hair, row->colour));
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
  return Unknown;
}

bool EffectRules::Apply(std::string_view code) {
  return IsAlive() && Write(host, code, true);
}

void EffectRules::Undo(std::string_view code) {
  GoOnFromChance(code);
  if (code.starts_with("skin_") || code.starts_with("hair_")) {
    Paint(host, code.starts_with("hair_"), savedColour[code.starts_with("hair_") ? 1 : 0]);
  } else if (code == "ohko" || code == "invul") {
    if (savedHp > 0) {
      host.Write("hp"_value, savedHp);
    }
    savedHp = 0;
  } else if (code == "hidden") {
    host.isPatched = false;
  } else if (code == "statsup" || code == "statsdown") {
    const int sign = code == "statsup" ? 1 : -1;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::int64_t attribute = host.Expected("attributes"_value, i);
      if (sign * (attribute - savedAttributes[i]) > 15) {
        host.Write("attributes"_value, Wrapped(attribute - sign * 25), i);
      }
    }
  } else {
    Write(host, code, false);
  }
}
