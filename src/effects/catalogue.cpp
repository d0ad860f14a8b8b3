#include "effects/catalogue.h"

#include <algorithm>
#include <array>

#include "effects/argument_tables.h"
#include "game/nearby_enemies.h"
#include "game/player_state.h"
#include "game/spawn_tables.h"
#include "game/spawning.h"
#include "support/keyed_rows.h"

namespace {

using enum EffectKind;
using enum InSafeArea;
using enum Pool;
using enum Direction;
using enum Attribute;
using enum Targets;
using namespace game::player_data_offset;

template <const auto& table>
std::vector<std::string_view> KeysIn() {
  return KeysOf(table);
}

constexpr Step kLevelUp{1, 999};
constexpr Step kLevelDown{-1, 1};
constexpr Step kCycleUp{1, 8};
constexpr Step kCycleDown{-1, 0};
constexpr Step kAttributeUp{1, 99};
constexpr Step kAttributeDown{-1, 1};

// clang-format off
constexpr FamilyRow kFamilies[] = {
    // family         kind     in a safe area  effect                                          summary

    // Pools: AdjustPool{pool, direction, divisor, threshold, floor}
    {"damages",       Instant, Waits, AdjustPool{Hp, Down, 5, 0.1F, 1},                        "Lose a fifth of maximum HP, never below 1"},
    {"damagem",       Instant, Waits, AdjustPool{Hp, Down, 2, 0.2F, 1},                        "Lose half of maximum HP, never below 1"},
    {"heals",         Instant, Waits, AdjustPool{Hp, Up, 5, 0.9F, 0},                          "Gain a fifth of maximum HP"},
    {"healm",         Instant, Waits, AdjustPool{Hp, Up, 2, 0.8F, 0},                          "Gain half of maximum HP"},
    {"healb",         Instant, Waits, AdjustPool{Hp, Up, 0, 0.8F, 0},                          "Refill HP"},
    {"kill",          Instant, Waits, Death{},                                                 "Die"},
    {"drains",        Instant, Runs,  AdjustPool{Fp, Down, 5, 0.05F, 0},                       "Lose a fifth of maximum FP"},
    {"drainm",        Instant, Runs,  AdjustPool{Fp, Down, 2, 0.1F, 1},                        "Lose half of maximum FP, never below 1"},
    {"drainb",        Instant, Runs,  AdjustPool{Fp, Down, 0, 0.1F, 0},                        "Empty FP"},
    {"restores",      Instant, Runs,  AdjustPool{Fp, Up, 5, 0.95F, 0},                         "Gain a fifth of maximum FP"},
    {"restorem",      Instant, Runs,  AdjustPool{Fp, Up, 2, 0.9F, 0},                          "Gain half of maximum FP"},
    {"restoreb",      Instant, Runs,  AdjustPool{Fp, Up, 0, 0.9F, 0},                          "Refill FP"},
    {"sdrains",       Instant, Runs,  AdjustPool{Stamina, Down, 5, 0.05F, 0},                  "Lose a fifth of maximum stamina"},
    {"sdrainm",       Instant, Runs,  AdjustPool{Stamina, Down, 2, 0.1F, 1},                   "Lose half of maximum stamina, never below 1"},
    {"sdrainb",       Instant, Runs,  AdjustPool{Stamina, Down, 0, 0.1F, 0},                   "Empty stamina"},
    {"srestores",     Instant, Runs,  AdjustPool{Stamina, Up, 5, 0.95F, 0},                    "Gain a fifth of maximum stamina"},
    {"srestorem",     Instant, Runs,  AdjustPool{Stamina, Up, 2, 0.9F, 0},                     "Gain half of maximum stamina"},
    {"srestoreb",     Instant, Runs,  AdjustPool{Stamina, Up, 0, 0.9F, 0},                     "Refill stamina"},
    {"ohko",          Timed,   Waits, HpHold{HeldHp::One},                                     "HP stays at 1, then returns to its old value"},
    {"invul",         Timed,   Waits, HpHold{HeldHp::Maximum},                                 "HP stays full, then returns to its old value"},
    {"nofocus",       Timed,   Runs,  PoolHold{Fp, Fill::Empty},                               "FP stays empty"},
    {"allfocus",      Timed,   Runs,  PoolHold{Fp, Fill::Full},                                "FP stays full"},
    {"nostamina",     Timed,   Runs,  PoolHold{Stamina, Fill::Empty},                          "Stamina stays empty"},
    {"allstamina",    Timed,   Runs,  PoolHold{Stamina, Fill::Full},                           "Stamina stays full"},

    // Progression
    {"levelup",       Instant, Runs,  LevelStep{kLevelUp},                                     "Level + 1, never above 999"},
    {"leveldown",     Instant, Runs,  LevelStep{kLevelDown},                                   "Level - 1, never below 1"},
    {"newgameup",     Instant, Runs,  CycleStep{kCycleUp},                                     "New-game-plus cycle + 1, never above 8"},
    {"newgamedown",   Instant, Runs,  CycleStep{kCycleDown},                                   "New-game-plus cycle - 1, never below 0"},
    {"vigorup",       Instant, Runs,  AttributeStep{Vigor, kAttributeUp},                      "Vigor + 1, never above 99"},
    {"vigordown",     Instant, Runs,  AttributeStep{Vigor, kAttributeDown},                    "Vigor - 1, never below 1"},
    {"mindup",        Instant, Runs,  AttributeStep{Mind, kAttributeUp},                       "Mind + 1, never above 99"},
    {"minddown",      Instant, Runs,  AttributeStep{Mind, kAttributeDown},                     "Mind - 1, never below 1"},
    {"endup",         Instant, Runs,  AttributeStep{Endurance, kAttributeUp},                  "Endurance + 1, never above 99"},
    {"enddown",       Instant, Runs,  AttributeStep{Endurance, kAttributeDown},                "Endurance - 1, never below 1"},
    {"strup",         Instant, Runs,  AttributeStep{Strength, kAttributeUp},                   "Strength + 1, never above 99"},
    {"strdown",       Instant, Runs,  AttributeStep{Strength, kAttributeDown},                 "Strength - 1, never below 1"},
    {"dexup",         Instant, Runs,  AttributeStep{Dexterity, kAttributeUp},                  "Dexterity + 1, never above 99"},
    {"dexdown",       Instant, Runs,  AttributeStep{Dexterity, kAttributeDown},                "Dexterity - 1, never below 1"},
    {"intup",         Instant, Runs,  AttributeStep{Intelligence, kAttributeUp},               "Intelligence + 1, never above 99"},
    {"intdown",       Instant, Runs,  AttributeStep{Intelligence, kAttributeDown},             "Intelligence - 1, never below 1"},
    {"faithup",       Instant, Runs,  AttributeStep{Faith, kAttributeUp},                      "Faith + 1, never above 99"},
    {"faithdown",     Instant, Runs,  AttributeStep{Faith, kAttributeDown},                    "Faith - 1, never below 1"},
    {"arcup",         Instant, Runs,  AttributeStep{Arcane, kAttributeUp},                     "Arcane + 1, never above 99"},
    {"arcdown",       Instant, Runs,  AttributeStep{Arcane, kAttributeDown},                   "Arcane - 1, never below 1"},
    {"statsrng",      Instant, Runs,  AttributeShuffle{},                                      "Redistribute some attribute points at random"},
    {"statsup",       Timed,   Runs,  AttributeShift{25},                                      "All attributes + 25"},
    {"statsdown",     Timed,   Runs,  AttributeShift{-25},                                     "All attributes - 25"},
    {"runesups",      Instant, Runs,  RuneChange{10},                                          "Gain 10 runes times the quantity"},
    {"runesupm",      Instant, Runs,  RuneChange{100},                                         "Gain 100 runes times the quantity"},
    {"runesupb",      Instant, Runs,  RuneChange{1000},                                        "Gain 1000 runes times the quantity"},
    {"runedowns",     Instant, Runs,  RuneChange{-10},                                         "Lose 10 runes times the quantity"},
    {"runedownm",     Instant, Runs,  RuneChange{-100},                                        "Lose 100 runes times the quantity"},
    {"runedownb",     Instant, Runs,  RuneChange{-1000},                                       "Lose 1000 runes times the quantity"},

    // Motion, sight, switches
    {"nogravity",     Timed,   Runs,  NoGravity{},                                             "No gravity"},
    {"invis",         Timed,   Runs,  Invisibility{},                                          "The player is invisible"},
    {"fast",          Timed,   Runs,  PlayerSpeed{2.0F},                                       "The player moves twice as fast"},
    {"slow",          Timed,   Runs,  PlayerSpeed{0.5F},                                       "The player moves half as fast"},
    {"hyper",         Timed,   Runs,  PlayerSpeed{8.0F},                                       "The player moves eight times as fast"},
    {"ultraslow",     Timed,   Runs,  PlayerSpeed{0.125F},                                     "The player moves an eighth as fast"},
    {"freeze",        Timed,   Runs,  PlayerSpeed{0.0F},                                       "The player does not move"},
    {"hidden",        Timed,   Waits, HiddenFromEnemies{},                                     "Enemies do not see the player"},
    {"infarrows",     Timed,   Runs,  HostSwitch{6},                                           "Arrows are not used up"},
    {"infitems",      Timed,   Runs,  HostSwitch{3},                                           "Items are not used up"},

    // Body shape
    {"giant",         Timed,   Runs,  BodyShape{kAllAxes, 2.0F},                               "The body is twice as large"},
    {"tiny",          Timed,   Runs,  BodyShape{kAllAxes, 0.5F},                               "The body is half as large"},
    {"wide",          Timed,   Runs,  BodyShape{kWidth, 3.0F},                                 "The body is three times as wide"},
    {"narrow",        Timed,   Runs,  BodyShape{kWidth, 0.33F},                                "The body is a third as wide"},
    {"tall",          Timed,   Runs,  BodyShape{kHeight, 3.0F},                                "The body is three times as tall"},
    {"short",         Timed,   Runs,  BodyShape{kHeight, 0.33F},                               "The body is a third as tall"},
    {"thick",         Timed,   Runs,  BodyShape{kDepth, 3.0F},                                 "The body is three times as thick"},
    {"thin",          Timed,   Runs,  BodyShape{kDepth, 0.33F},                                "The body is a third as thick"},
    {"sumo",          Timed,   Runs,  BodyShape{kWholeBody, 10.0F},                            "The whole body is bulky"},
    {"slender",       Timed,   Runs,  BodyShape{kWholeBody, -5.0F},                            "The whole body is slender"},
    {"bighead",       Timed,   Runs,  BodyShape{kHeadOnly, 10.0F},                             "A big head"},
    {"gianthead",     Timed,   Runs,  BodyShape{kHeadOnly, 75.0F},                             "A giant head"},
    {"smallhead",     Timed,   Runs,  BodyShape{kHeadOnly, -5.0F},                             "A small head"},

    // Camera
    {"camfirst",      Timed,   Runs,  FirstPerson{},                                           "First-person view; the player is invisible"},
    {"camnear",       Timed,   Runs,  CameraSetting{camera_field::kDistance, 1.0F},            "The camera is close"},
    {"camfar",        Timed,   Runs,  CameraSetting{camera_field::kDistance, 10.0F},           "The camera is far away"},
    {"camwide",       Timed,   Runs,  CameraSetting{camera_field::kFieldOfView, 120.0F},       "A wide field of view"},
    {"camewide",      Timed,   Runs,  CameraSetting{camera_field::kFieldOfView, 140.0F},       "An extremely wide field of view"},
    {"caminvert",     Timed,   Runs,  CameraSetting{camera_field::kFieldOfView, 300.0F},       "A field of view so wide that the view is inverted"},
    {"camlow",        Timed,   Runs,  CameraSetting{camera_field::kHeight, 0.5F},              "The camera is low"},
    {"camhigh",       Timed,   Runs,  CameraSetting{camera_field::kHeight, 3.0F},              "The camera is high"},

    // Appearance
    {"gender",        Instant, Runs,  BodyTypeSwap{},                                          "Switch the body type"},
    {"voice",         Instant, Runs,  VoiceStep{},                                             "Switch to the next voice"},
    {"skin",          TimedByArgument, Runs, SetColour{.hair = false},                         "Colour the skin"},
    {"hair",          TimedByArgument, Runs, SetColour{.hair = true},                          "Colour the hair"},

    // Travel, world, equipment, items
    {"return",        Instant, Runs,  ReturnToGrace{},                                         "Warp to the saved grace"},
    {"warpe",         Instant, Runs,  Warp{kEarlyGraces},                                      "Warp to an early-game grace"},
    {"warpl",         Instant, Runs,  Warp{kLateGraces},                                       "Warp to a late-game grace"},
    {"killboss",      Instant, Runs,  BossDefeat{true},                                        "Mark the boss as defeated"},
    {"reviveboss",    Instant, Runs,  BossDefeat{false},                                       "Mark the boss as not defeated"},
    {"noarmor",       Instant, Runs,  Stripping{kArmourSlots, kBareArmour},                    "Unequip all armour"},
    {"noweapon",      Instant, Runs,  Stripping{kWeaponSlots, kBareHands},                     "Unequip all weapons"},
    {"misc",          Instant, Runs,  ItemGrant{kMiscItems, 0, 5},                             "Get five of an item"},
    {"upgradel",      Instant, Runs,  ItemGrant{kLowUpgrades, kGoods, 1},                      "Get a low-tier upgrade material"},
    {"upgradem",      Instant, Runs,  ItemGrant{kMiddleUpgrades, kGoods, 1},                   "Get a mid-tier upgrade material"},
    {"upgradeh",      Instant, Runs,  ItemGrant{kHighUpgrades, kGoods, 1},                     "Get a high-tier upgrade material"},
    {"upgrades",      Instant, Runs,  ItemGrant{kSpecialUpgrades, kGoods, 1},                  "Get a special upgrade material"},
    {"weapl",         Instant, Runs,  WeaponGrant{kLowWeapons},                                "Get a low-tier weapon with an upgrade level"},
    {"weapm",         Instant, Runs,  WeaponGrant{kMiddleWeapons},                             "Get a mid-tier weapon with an upgrade level"},
    {"weaph",         Instant, Runs,  WeaponGrant{kHighWeapons},                               "Get a high-tier weapon with an upgrade level"},
    {"weaps",         Instant, Runs,  WeaponGrant{kSpecialWeapons},                            "Get a special weapon with an upgrade level"},

    // Enemies nearby
    {"killenemies",     Instant, Waits, EnemyKill{All, false},                                 "All enemies nearby die"},
    {"killenemy",       Instant, Waits, EnemyKill{One, false},                                 "One enemy nearby dies"},
    {"killaboss",       Instant, Waits, EnemyKill{One, true},                                  "One boss nearby dies"},
    {"charmenemies",    Instant, Waits, EnemyChange{&game::charm_enemies, All},                "All enemies nearby are charmed"},
    {"charmenemy",      Instant, Waits, EnemyChange{&game::charm_enemies, One},                "One enemy nearby is charmed"},
    {"damageenemies",   Instant, Waits, EnemyChange{&game::damage_enemies, All},               "All enemies and bosses nearby lose a quarter of maximum HP"},
    {"damageenemy",     Instant, Waits, EnemyChange{&game::damage_enemies, One},               "One enemy or boss nearby loses a quarter of maximum HP"},
    {"healenemies",     Instant, Waits, EnemyChange{&game::heal_enemies, All},                 "All enemies and bosses nearby gain a quarter of maximum HP"},
    {"healenemy",       Instant, Waits, EnemyChange{&game::heal_enemies, One},                 "One enemy or boss nearby gains a quarter of maximum HP"},
    {"fullhealenemies", Instant, Waits, EnemyChange{&game::full_heal_enemies, All},            "All enemies and bosses nearby get full HP"},
    {"fullhealenemy",   Instant, Waits, EnemyChange{&game::full_heal_enemies, One},            "One enemy or boss nearby gets full HP"},
    {"fastenemies",     Instant, Waits, EnemySpeed{false, 2.0F},                               "All enemies nearby move twice as fast"},
    {"slowenemies",     Instant, Waits, EnemySpeed{false, 0.3F},                               "All enemies nearby move at 30% of their speed"},
    {"fastbosses",      Instant, Waits, EnemySpeed{true, 2.0F},                                "All bosses nearby move twice as fast"},
    {"slowbosses",      Instant, Waits, EnemySpeed{true, 0.3F},                                "All bosses nearby move at 30% of their speed"},

    // Spawns
    {"spawn",         Instant, Waits, Spawn{&game::spawn_plain, &KeysIn<game::SpawnTable>},   "Spawn an enemy and its companions"},
    {"spawnc",        Instant, Waits, Spawn{&game::spawn_c, &KeysIn<game::SpawnCTable>},      "Spawn a larger enemy"},
    {"spawng",        Instant, Waits, Spawn{&game::spawn_g, &KeysIn<game::SpawnGTable>},      "Spawn a very large enemy"},
    {"spawnb",        Instant, Waits, Spawn{&game::spawn_b, &KeysIn<game::SpawnBTable>},      "Spawn a boss"},
    {"spawna",        Instant, Waits, Spawn{&game::spawn_a, &KeysIn<game::SpawnATable>},      "Spawn an allied spirit"},
    {"spawni",        Instant, Waits, Spawn{&game::spawn_i, &KeysIn<game::SpawnITable>},      "Spawn an invader"},
};
// clang-format on

constexpr bool HasUniqueCodes() {
  for (std::size_t i = 0; i < std::size(kFamilies); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (kFamilies[i].code == kFamilies[j].code) {
        return false;
      }
    }
  }
  return true;
}
static_assert(HasUniqueCodes(), "two rows have the same code: rename or remove one of them");

constexpr bool HasKindOfEffect(const FamilyRow& row) {
  return std::visit(
      [kind = row.kind](const auto& effect) {
        constexpr bool lasts = requires {
          effect.Apply();
        }
        || requires {
          effect.Undo();
        };
        return lasts == (kind != Instant);
      },
      row.effect);
}
static_assert(std::ranges::all_of(kFamilies, HasKindOfEffect),
              "make the row Timed or TimedByArgument when its effect has an Apply or an Undo, else Instant");

template <auto field, auto value>
constexpr auto kCodesWith = [] {
  std::array<std::string_view, std::ranges::count(kFamilies, value, field)> codes;
  std::size_t next = 0;
  for (const FamilyRow& row : kFamilies) {
    if (row.*field == value) {
      codes[next++] = row.code;
    }
  }
  return codes;
}();

constexpr auto& TimedEffectCodes = kCodesWith<&FamilyRow::kind, Timed>;
constexpr auto& TimedByArgumentCodes = kCodesWith<&FamilyRow::kind, TimedByArgument>;
constexpr auto& SafeAreaBlockedCodes = kCodesWith<&FamilyRow::inSafeArea, Waits>;

// The app has this effect, but the bridge does not. In a safe area it is refused like the blocked effects; elsewhere it
// is answered as unknown.
constexpr std::string_view kBlockedWithoutFamily = "autoparry";

bool Contains(std::span<const std::string_view> codes, std::string_view code) noexcept {
  return std::ranges::find(codes, code) != codes.end();
}

// Returns the family of a whole effect code, or null if the effect is not timed.
const FamilyRow* FindTimedFamily(std::string_view code) noexcept {
  return IsTimedEffect(code) ? FindFamily(SplitCode(code).family) : nullptr;
}

// Returns the part of `rest` before the next underscore. Removes that part and the underscore from `rest`.
std::string_view TakePart(std::string_view& rest) noexcept {
  const std::size_t end = std::min(rest.find('_'), rest.size());
  const std::string_view part = rest.substr(0, end);
  rest.remove_prefix(std::min(end + 1, rest.size()));
  return part;
}

}  // namespace

EffectCode SplitCode(std::string_view code) noexcept {
  EffectCode parts;
  parts.family = TakePart(code);
  parts.argument = TakePart(code);
  parts.level = TakePart(code);
  return parts;
}

std::span<const FamilyRow> Families() noexcept {
  return kFamilies;
}

const FamilyRow* FindFamily(std::string_view family) noexcept {
  const auto* row = std::ranges::find(kFamilies, family, &FamilyRow::code);
  return row == std::end(kFamilies) ? nullptr : row;
}

std::vector<std::string_view> ArgumentKeys(const FamilyRow& family) {
  return std::visit(
      [](const auto& effect) -> std::vector<std::string_view> {
        if constexpr (requires { effect.table; }) {
          return KeysOf(effect.table);
        } else if constexpr (requires { effect.keys; }) {
          return effect.keys();
        } else {
          return {};
        }
      },
      family.effect);
}

DispatchResult DispatchEffect(std::string_view code, std::int32_t quantity) {
  const EffectRequest request{SplitCode(code), quantity};
  const FamilyRow* family = FindFamily(request.code.family);
  if (family == nullptr) {
    return DispatchResult::UnknownCode;
  }
  return std::visit(
      [&request](const auto& effect) {
        if constexpr (requires { effect.Start(request); }) {
          return effect.Start(request);
        } else if constexpr (requires { effect.Start(); }) {
          return effect.Start();
        } else {
          return AppliedIf(effect.Apply());
        }
      },
      family->effect);
}

bool IsTimedEffect(std::string_view code) noexcept {
  const std::string_view family = SplitCode(code).family;
  return Contains(TimedEffectCodes, code) || (family != code && Contains(TimedByArgumentCodes, family));
}

bool IsBlockedInSafeArea(std::string_view code) noexcept {
  const std::string_view family = SplitCode(code).family;
  return family == kBlockedWithoutFamily || Contains(SafeAreaBlockedCodes, family);
}

bool ApplyTimedEffect(std::string_view code) {
  if (!game::is_alive()) {
    return false;
  }
  const FamilyRow* family = FindTimedFamily(code);
  if (family == nullptr) {
    return true;
  }
  return std::visit(
      [](const auto& effect) {
        if constexpr (requires { effect.Apply(); }) {
          return effect.Apply();
        } else {
          return true;
        }
      },
      family->effect);
}

bool UndoTimedEffect(std::string_view code) {
  const FamilyRow* family = FindTimedFamily(code);
  if (family == nullptr) {
    return true;
  }
  return std::visit(
      [](const auto& effect) {
        if constexpr (requires { effect.Undo(); }) {
          return effect.Undo();
        } else {
          return true;
        }
      },
      family->effect);
}
