#include "tests/simulation/host_events.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>

namespace {

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

void ChangeSafeArea(HostImage& host, Random&) {
  host.inSafeArea = !host.inSafeArea;
  const std::int32_t effectIds[] = {17, host.inSafeArea ? 9621 : 9620, 4};
  static_assert(std::size(effectIds) == kEffectsListed);
  host.world.SetSpecialEffects(effectIds);
  host.Adopt(host.world.CharacterCount());
}

void LetMemoryFail(HostImage& host, Random& random) {
  const standin::Object part = random.Pick(kParts);
  // The pointers to these lie in pages that may be gone themselves.
  const bool breaks = random.Chance(40) && part != standin::Object::PlayerBody && part != standin::Object::PlayerData;
  host.SetFault(part, breaks ? Fault::Broken : random.Chance(60) ? Fault::Gone : Fault::ReadOnly);
}

void AddCharacters(HostImage& host, Random& random) {
  constexpr std::uint8_t kEnemies[] = {6, 9, 21, 23, 24, 25, 27, 48, 51, 65};
  constexpr std::uint8_t kBosses[] = {7, 33};
  constexpr std::uint8_t kOthers[] = {0, 15, 22, 26, 47};
  constexpr std::uint32_t kIds[] = {35000000, 121000000, 143551000, 47300000};
  constexpr float kDistances[] = {0, 3, 14, 15, 16, 20, 21, 25, 26, 30, 31, 80};
  const std::size_t before = host.world.CharacterCount();
  const std::uint32_t count = random.Chance(10) ? 17 : 1 + random.Below(3);
  for (std::uint32_t i = 0; i < count && host.world.CharacterCount() < 40; ++i) {
    const std::uint8_t team = random.Chance(50)   ? random.Pick(kEnemies)
                              : random.Chance(50) ? random.Pick(kBosses)
                                                  : random.Pick(kOthers);
    const float x = host.Expected("position"_value) + random.Pick(kDistances);
    host.world.AddCharacter(random.Pick(kIds), team, static_cast<std::int32_t>(random.Below(120)), 100, x,
                            host.Expected("position"_value, 1), host.Expected("position"_value, 2));
  }
  host.Adopt(before);
}

void ClearCharacters(HostImage& host, Random&) {
  host.CheckCharacters();  // as long as they are there
  host.world.ClearCharacters();
  host.Adopt(0);
}

void TakeSpawnRequest(HostImage& host, Random&) {
  const std::size_t before = host.world.CharacterCount();
  host.world.TakeSpawnRequest();
  host.Adopt(before);
}

struct Change {
  AnyValue value;
  std::initializer_list<double> numbers;  // one of these
};

constexpr std::uint32_t kMostLikely = 6;

struct Event {
  std::uint32_t likelihood;  // 1 to kMostLikely
  std::string_view what;
  std::initializer_list<Change> changes;  // each in one of the value's places
  void (*act)(HostImage& host, Random& random) = [](HostImage&, Random&) {};
};

constexpr Event kEvents[] = {
    {2, "a loading screen comes or goes", {}, [](HostImage& host, Random&) { host.SetLoading(!host.IsLoading()); }},
    {2, "the player dies", {{"hp"_value, {0, -1}}}},
    {4,
     "all is well",
     {{"hp"_value, {700}}, {"scene"_value, {0}}, {"animation"_value, {0}}},
     [](HostImage& host, Random&) { host.SetLoading(false); }},
    {2, "the player rests, or nearly", {{"animation"_value, {68000, 68050, 68099, 67999, 68100}}}},
    {2, "the player enters or leaves a safe area", {}, &ChangeSafeArea},
    {2, "a scene is shown", {{"scene"_value, {0x80, 0x41}}}},
    {2, "memory fails", {}, &LetMemoryFail},
    {4, "no memory fails", {}, [](HostImage& host, Random&) { host.Mend(); }},
    {1, "the player has other FP", {{"fp"_value, {0, 1, 40, 50, 100, 101, 900, 950, 1000, kLeast}}}},
    {1, "the player has other stamina", {{"stamina"_value, {0, 1, 40, 50, 100, 101, 900, 950, 1000, kLeast}}}},
    {1, "the player has other maximum FP", {{"max_fp"_value, {0, 1, 100, 1000}}, {"fp"_value, {875, 88, 1}}}},
    {1, "the player has more FP than can be", {{"max_fp"_value, {kMost}}, {"fp"_value, {kMost - kMost / 8}}}},
    {1, "the player has other HP", {{"hp"_value, {1, 40, 100, 101, 200, 333, 900, 1000, 1500, 0}}}},
    {1, "the player has another attribute", {{"attributes"_value, {1, 2, 5, 35, 98, 99, kMost}}}},
    {1,
     "the player is at another level",
     {{"level"_value, {0, 1, 9, 45, 998, 999, -5}},
      {"cycle"_value, {0, 1, 2, 3, 7, 8, 9}},
      {"runes"_value, {0, 1, 150, 999999990, 999999999}}}},
    {1,
     "the player looks different",
     {{"body_type"_value, {0, 1, 2}},
      {"voice"_value, {5}},
      {"return_grace"_value, {0, 1042362951, 1042362951}},
      {"weapon_slots"_value, {7}}}},
    {4, "others come", {}, &AddCharacters},
    {2, "others leave", {}, &ClearCharacters},
    {6, "the host looks for a spawn request", {}, &TakeSpawnRequest},
    {2, "the player walks", {}, [](HostImage& host, Random& random) { host.Set("position"_value, random.Below(40)); }},
    {2, "the player is held in place", {{"animation"_value, {202040, 4000}}, {"hold"_value, {5}}}},
    {2,
     "the host's functions fault, or no longer",
     {},
     [](HostImage& host, Random&) { host.SetFunctionsFault(!host.DoFunctionsFault()); }},
    {4,
     "the host writes what effects hold",
     {{"scale"_value, {1.5}},
      {"speed"_value, {1.25}},
      {"camera_height"_value, {2}},
      {"draw_flag"_value, {0xFF}},
      {"gravity_flag"_value, {0x11}},
      {"fp"_value, {90}}}},
};

}  // namespace

std::string_view ActAsHost(HostImage& host, Random& random) {
  const Event* event = nullptr;
  do {
    event = &random.Pick(kEvents);
  } while (random.Below(kMostLikely) >= event->likelihood);
  for (const auto& [value, numbers] : event->changes) {
    host.Set(value, random.Pick(numbers), random.Below(standin::kValues[value.row].count));
  }
  event->act(host, random);
  return event->what;
}
