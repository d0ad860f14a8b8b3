#include "tests/simulation/host_events.h"

#include <cstdint>
#include <iterator>
#include <limits>

namespace {

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

void AddCharacters(HostImage& host, Random& random) {
  constexpr std::uint8_t kTeams[] = {6, 7, 9, 33, 24, 47, 15, 65};
  constexpr std::uint32_t kIds[] = {35000000, 121000000, 143551000, 47300000};
  constexpr float kDistances[] = {0, 3, 14, 15, 16, 20, 21, 25, 26, 30, 31, 80};
  const std::size_t before = host.world.CharacterCount();
  const std::uint32_t count = random.Chance(10) ? 17 : 1 + random.Below(3);
  for (std::uint32_t i = 0; i < count && host.world.CharacterCount() < 40; ++i) {
    const float x = host.Expected("position"_value) + random.Pick(kDistances);
    host.world.AddCharacter(random.Pick(kIds), random.Pick(kTeams), static_cast<std::int32_t>(random.Below(120)), 100,
                            x, host.Expected("position"_value, 1), host.Expected("position"_value, 2));
  }
  host.Adopt(before);
}

void ChangeValue(HostImage& host, Random& random) {
  constexpr std::int32_t kHp[] = {1, 40, 100, 101, 200, 333, 900, 1000, 1500, 0};
  constexpr std::int32_t kPools[] = {0, 1, 40, 50, 100, 101, 900, 950, 1000, kLeast};
  constexpr std::int32_t kMaxima[] = {0, 1, 100, 1000, kMost};
  switch (random.Below(6)) {
    case 0:
      host.Set(random.Chance(50) ? "fp"_value : "stamina"_value, random.Pick(kPools));
      break;
    case 1: {
      const std::int32_t most = random.Pick(kMaxima);
      host.Set("max_fp"_value, most);
      host.Set("fp"_value, most - most / 8);
      break;
    }
    case 2:
      host.Set("hp"_value, random.Pick(kHp));
      break;
    case 3: {
      constexpr std::int32_t kNumbers[] = {1, 2, 5, 35, 98, 99, kMost};
      host.Set("attributes"_value, random.Pick(kNumbers), random.Below(8));
      break;
    }
    case 4: {
      constexpr std::int32_t kNumbers[] = {0, 1, 9, 45, 998, 999, -5};
      constexpr std::int32_t kRunes[] = {0, 1, 150, 999999990, 999999999};
      host.Set("level"_value, random.Pick(kNumbers));
      host.Set("cycle"_value, static_cast<std::int32_t>(random.Below(10)));
      host.Set("runes"_value, random.Pick(kRunes));
      break;
    }
    default:
      host.Set("body_type"_value, static_cast<std::uint8_t>(random.Below(3)));
      host.Set("voice"_value, 5);
      host.Set("return_grace"_value, random.Chance(30) ? 0 : 1042362951);
      host.Set("weapon_slots"_value, 7, random.Below(6));
  }
}

}  // namespace

std::string ActAsHost(std::uint32_t event, HostImage& host, Random& random, BridgeRules& rules) {
  std::string difference;
  switch (event) {
    case 0:  // a loading screen comes or goes
      host.SetLoading(!host.IsLoading());
      break;
    case 1:  // the player dies
      host.Set("hp"_value, -static_cast<std::int32_t>(random.Below(2)));
      break;
    case 2:
    case 3:  // all is well
      host.SetLoading(false);
      host.Set("hp"_value, 700);
      host.Set("scene"_value, 0);
      host.Set("animation"_value, 0);
      break;
    case 4: {  // the player rests, or nearly
      constexpr std::int32_t kAnimations[] = {68000, 68050, 68099, 67999, 68100};
      host.Set("animation"_value, random.Pick(kAnimations));
      break;
    }
    case 5: {  // the player enters or leaves a safe area
      rules.inSafeArea = !rules.inSafeArea;
      const std::int32_t effectIds[] = {17, rules.inSafeArea ? 9621 : 9620, 4};
      static_assert(std::size(effectIds) == kEffectsListed);
      host.world.SetSpecialEffects(effectIds);
      host.Adopt(host.world.CharacterCount());
      break;
    }
    case 6:  // a scene is shown
      host.Set("scene"_value, random.Chance(50) ? 0x80 : 0x41);
      break;
    case 7: {  // memory fails
      const standin::Object part = random.Pick(kParts);
      // The pointers to these lie in pages that may be gone themselves.
      const bool breaks =
          random.Chance(40) && part != standin::Object::PlayerBody && part != standin::Object::PlayerData;
      host.SetFault(part, breaks ? Fault::Broken : random.Chance(60) ? Fault::Gone : Fault::ReadOnly);
      break;
    }
    case 8:
    case 9:  // no memory fails
      host.Mend();
      break;
    case 10:
    case 11:
      ChangeValue(host, random);
      break;
    case 12:
    case 13:
      AddCharacters(host, random);
      break;
    case 14:                                       // others leave
      difference = host.DifferenceOfCharacters();  // as long as they are there
      host.world.ClearCharacters();
      host.Adopt(0);
      break;
    case 15:
    case 16:
    case 17: {  // the host looks for a spawn request
      const std::size_t before = host.world.CharacterCount();
      host.world.TakeSpawnRequest();
      host.ExpectedAt<std::uint8_t>(standin::BytesAt(host.world.SpawnBlock()), 0x44) = 0;
      host.Adopt(before);
      break;
    }
    case 18:  // the player walks
      host.Set("position"_value, static_cast<float>(random.Below(40)));
      break;
    case 19:  // the player is held in place
      host.Set("animation"_value, random.Chance(50) ? 202040 : 4000);
      host.Set("hold"_value, 5);
      break;
    case 20:  // the host's functions fault, or no longer
      host.SetFunctionsFault(!host.DoFunctionsFault());
      break;
    default:  // the host writes what effects hold
      host.Set("scale"_value, 1.5F, random.Below(3));
      host.Set("speed"_value, 1.25F);
      host.Set("camera_height"_value, 2.0F);
      host.Set("draw_flag"_value, 0xFF);
      host.Set("gravity_flag"_value, 0x11);
      host.Set("fp"_value, 90);
      break;
  }
  return difference;
}
