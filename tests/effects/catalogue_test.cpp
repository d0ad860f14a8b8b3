#include "effects/catalogue.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "effects/argument_tables.h"
#include "effects/families.h"
#include "effects/timed_steps.h"
#include "platform/memory.h"
#include "standin/duskhollow/characters.h"
#include "standin/duskhollow/world_layout.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

// The host values that each code may touch. "flags" are the bosses' bytes, "characters" those near the player, "spawn"
// the request block, "jump" the patched code, "calls" what is left to the host's own functions.
constexpr struct {
  std::string_view codes, values;
} kTouches[] = {
    {"damages damagem heals healm healb kill ohko invul", "hp"},
    {"drains drainm drainb restores restorem restoreb nofocus allfocus", "fp"},
    {"sdrains sdrainm sdrainb srestores srestorem srestoreb nostamina allstamina", "stamina"},
    {"levelup leveldown", "level"},
    {"newgameup newgamedown", "cycle"},
    {"vigorup vigordown mindup minddown endup enddown strup strdown dexup dexdown intup intdown", "attributes"},
    {"faithup faithdown arcup arcdown statsrng statsup statsdown", "attributes"},
    {"runesups runesupm runesupb runedowns runedownm runedownb", "runes"},
    {"nogravity", "gravity_flag hold"},
    {"invis", "draw_flag"},
    {"fast slow hyper ultraslow freeze", "speed hold"},
    {"hidden", "jump"},
    {"infarrows infitems", "switches"},
    {"giant tiny wide narrow tall short thick thin", "scale"},
    {"sumo slender bighead gianthead smallhead", "proportions"},
    {"camfirst", "camera_height camera_distance fixed_camera_height fixed_camera_distance draw_flag"},
    {"camnear camfar", "camera_distance fixed_camera_distance"},
    {"camlow camhigh", "camera_height fixed_camera_height"},
    {"camwide camewide caminvert", "camera_fov fixed_camera_fov"},
    {"gender", "body_type"},
    {"voice", "voice"},
    {"skin", "skin_colour skin_toggle"},
    {"hair", "hair_colour hair_toggle"},
    {"killboss reviveboss", "flags"},
    {"noarmor", "armour_slots"},
    {"noweapon", "weapon_slots"},
    {"return warpe warpl misc upgradel upgradem upgradeh upgrades weapl weapm weaph weaps", "calls"},
    {"killenemies killenemy killaboss charmenemies charmenemy damageenemies damageenemy healenemies", "characters"},
    {"healenemy fullhealenemies fullhealenemy fastenemies slowenemies fastbosses slowbosses", "characters"},
    {"spawn spawnc spawng spawnb spawna spawni", "spawn"},
};

struct Request {
  const FamilyRow* family;
  std::string code;
  bool known;  // no argument asked for, or one that the family knows
};

// Every family, with every argument that it knows and one that it doesn't.
const std::vector<Request>& Requests() {
  static const std::vector<Request> requests = [] {
    std::vector<Request> all;
    for (const FamilyRow& family : Families()) {
      const std::string code(family.code);
      const std::vector<std::string_view> keys = ArgumentKeys(family);
      for (const std::string_view key : keys) {
        all.push_back({&family, code + "_" + std::string(key), true});
      }
      all.push_back({&family, keys.empty() ? code : code + "_nobody", keys.empty()});
    }
    return all;
  }();
  return requests;
}

class Catalogue : public EffectHost {
 protected:
  using Addresses = std::vector<const std::byte*>;
  using Ranges = std::vector<std::span<const std::byte>>;

  Catalogue();

  // What is compared: the objects, and the switches, which lie in the image.
  std::span<std::byte> Switches() { return {static_cast<std::byte*>(world.At("switches")), 16}; }

  void Remember();

  // The bytes that differ from those remembered, which are put back.
  Addresses TakeChanges();

  // Those of the changes that `family` may not make.
  std::size_t Foreign(const FamilyRow& family, const Addresses& changes);

  // The request's whole life, and what it touched that is not its own.
  std::size_t RunAndCountForeign(const Request& request);

 private:
  Ranges RangesOf(std::string_view value);
  std::span<const std::byte> ObjectAt(std::uint64_t address, std::size_t size);

  std::map<std::string_view, Ranges> touchable;  // by family
  std::vector<std::byte> objectsBefore, switchesBefore;
};

// The teams of those near the player: foes, bosses among them, and friends.
constexpr std::uint8_t kFoes[] = {6, 6, 7, 7, 48};
constexpr std::uint8_t kFriends[] = {1, 47};

// A player in mid-life, to whom every effect can be done.
Catalogue::Catalogue() {
  constexpr std::uint32_t kSoldier = 43200000;
  Set("hp 500, max_hp 1000, fp 100, max_fp 200, stamina 75, max_stamina 150, cycle 4, hold 5, position 0 0 0");
  for (const std::uint8_t team : kFoes) {
    world.AddCharacter(kSoldier, team, 50, 100, 3, 4, 5);
  }
  for (const std::uint8_t team : kFriends) {
    world.AddCharacter(kSoldier, team, 50, 100, 3, 4, 5);
  }
  world.AddCharacter(kSoldier, kFoes[0], 50, 100, 30, 40, 50);  // too far off
  for (const auto& [codes, values] : kTouches) {
    Ranges own;
    for (const std::string_view value : Words(values)) {
      std::ranges::copy(RangesOf(value), std::back_inserter(own));
    }
    for (const std::string_view code : Words(codes)) {
      EXPECT_TRUE(touchable.emplace(code, own).second) << code;
    }
  }
  Remember();
}

Catalogue::Ranges Catalogue::RangesOf(std::string_view value) {
  constexpr std::size_t kSpawnBlockSize = 0x180;
  Ranges ranges;
  if (value == "flags") {
    for (const BossFlagRow& boss : kBossFlags) {
      ranges.push_back(std::as_bytes(std::span(&world.Flag(static_cast<std::size_t>(boss.offset)), 1)));
    }
  } else if (value == "characters") {
    for (std::size_t i = 0; i < std::size(kFoes); ++i) {
      ranges.push_back(ObjectAt(world.Character(i), standin::Characters::kBlockSize));
    }
  } else if (value == "spawn") {
    ranges.push_back(ObjectAt(world.SpawnBlock(), kSpawnBlockSize));
  } else if (value != "jump" && value != "calls") {
    const auto* row = std::ranges::find(standin::kValues, value, &standin::ValueRow::name);
    ranges.emplace_back(static_cast<const std::byte*>(world.At(value)), row->count * standin::WidthOf(row->type));
  }
  return ranges;
}

std::span<const std::byte> Catalogue::ObjectAt(std::uint64_t address, std::size_t size) {
  const std::span<std::byte> objects = world.Bytes();
  return objects.subspan(address - reinterpret_cast<std::uintptr_t>(objects.data()), size);
}

void Catalogue::Remember() {
  objectsBefore.assign(world.Bytes().begin(), world.Bytes().end());
  switchesBefore.assign(Switches().begin(), Switches().end());
}

Catalogue::Addresses Catalogue::TakeChanges() {
  Addresses changes;
  const auto compare = [&changes](std::span<std::byte> now, const std::vector<std::byte>& before) {
    constexpr std::size_t kStep = platform::kPageSize;
    for (std::size_t at = 0; at < now.size(); at += kStep) {
      const std::size_t size = std::min(kStep, now.size() - at);
      if (std::memcmp(&now[at], &before[at], size) == 0) {
        continue;
      }
      for (std::size_t i = at; i < at + size; ++i) {
        if (now[i] != before[i]) {
          changes.push_back(&now[i]);
          now[i] = before[i];
        }
      }
    }
  };
  compare(world.Bytes(), objectsBefore);
  compare(Switches(), switchesBefore);
  return changes;
}

std::size_t Catalogue::Foreign(const FamilyRow& family, const Addresses& changes) {
  const auto isOwn = [&own = touchable.at(family.code)](const std::byte* at) {
    return std::ranges::any_of(own, [at](const auto& range) { return at >= &range.front() && at <= &range.back(); });
  };
  return changes.size() - static_cast<std::size_t>(std::ranges::count_if(changes, isOwn));
}

std::size_t Catalogue::RunAndCountForeign(const Request& request) {
  PassSpawnPause();
  const DispatchResult result = DispatchEffect(request.code, 1);
  EXPECT_TRUE(result == Applied || result == Failed || result == UnknownCode) << request.code;
  if (IsTimedEffect(request.code)) {
    (void)ApplyTimedEffect(request.code);
    (void)UndoTimedEffect(request.code);
  }
  return Foreign(*request.family, TakeChanges());
}

TEST_F(Catalogue, UnknownFamiliesAreAnsweredAsUnknown) {
  for (const std::string_view code : {"", "_", "autoparry", "Heals", "heal", "healsx", "stopall", " heals"}) {
    EXPECT_EQ(DispatchEffect(code, 1), UnknownCode) << code;
  }
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(Catalogue, EveryEffectDoesSomethingAndOnlyToItsOwnValues) {
  for (const Request& request : Requests()) {
    SCOPED_TRACE(request.code);
    const bool revives = request.family->code == "reviveboss";
    std::ranges::for_each(kBossFlags, [&](const BossFlagRow& boss) {
      world.Flag(static_cast<std::size_t>(boss.offset)) = revives ? 0xFF : 0;
    });
    Remember();
    PassSpawnPause();
    const DispatchResult result = DispatchEffect(request.code, 1);
    const Addresses changes = TakeChanges();
    const bool spawns = std::holds_alternative<Spawn>(request.family->effect);
    EXPECT_EQ(result, request.known ? Applied : spawns ? Failed : UnknownCode);
    EXPECT_EQ(Foreign(*request.family, changes), 0U);
    const bool patched = standin::image::PatchedJump()[0] == 0x90;
    EXPECT_EQ(!changes.empty() || patched || !world.TakeCalls().empty(), request.known);
    EXPECT_TRUE(UndoTimedEffect(request.code));
    (void)TakeChanges();
  }
}

TEST_F(Catalogue, TimedEffectsLeaveTheHostAsTheyFoundIt) {
  const std::vector<std::string_view> left = Words("nofocus allfocus nostamina allstamina");
  for (const Request& request : Requests()) {
    if (request.known && IsTimedEffect(request.code)) {
      SCOPED_TRACE(request.code);
      EXPECT_EQ(DispatchEffect(request.code, 1), Applied);
      EXPECT_TRUE(ApplyTimedEffect(request.code));
      EXPECT_TRUE(UndoTimedEffect(request.code));
      const bool leavesItsValue = std::ranges::find(left, request.code) != left.end();
      EXPECT_EQ(TakeChanges().empty(), !leavesItsValue);
    }
  }
}

TEST_F(Catalogue, ADeadPlayerIsLeftAlone) {
  Set("hp 0");
  Remember();
  for (const Request& request : Requests()) {
    EXPECT_FALSE(ApplyTimedEffect(request.code)) << request.code;
  }
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(Catalogue, ABrokenWayTouchesNothingElse) {
  for (const standin::ValueRow& value : standin::kValues) {
    if (!world.Break(value.name)) {
      continue;
    }
    Remember();
    for (const Request& request : Requests()) {
      EXPECT_EQ(RunAndCountForeign(request), 0U) << request.code << " without " << value.name;
    }
    ASSERT_TRUE(world.Mend(value.name));
  }
}

TEST_F(Catalogue, AMissingPlayerTouchesNothingElse) {
  world.SetLoading(true);
  Remember();
  for (const Request& request : Requests()) {
    EXPECT_EQ(RunAndCountForeign(request), 0U) << request.code;
  }
}

TEST_F(Catalogue, WhatCantBeWrittenIsAFailureOfEveryStep) {
  // Their start asks only for a player that can be reached, or goes by the host's own code.
  const std::vector<std::string_view> starts = Words(
      "ohko invul nofocus allfocus nostamina allstamina giant tiny wide narrow tall short thick thin sumo slender "
      "bighead "
      "gianthead smallhead hidden return warpe warpl misc upgradel upgradem upgradeh upgrades weapl weapm weaph weaps");
  // They hold nothing, or the host's code; they give nothing back, don't tell, or find the value as it should be.
  const std::vector<std::string_view> holds = Words("hidden skin hair statsup statsdown");
  const std::vector<std::string_view> ends =
      Words("ohko invul nofocus allfocus nostamina allstamina hidden nogravity invis");
  const auto isAmong = [](const std::vector<std::string_view>& families, std::string_view family) {
    return std::ranges::find(families, family) != families.end();
  };
  const std::span<std::byte> memory[] = {world.Bytes(), Switches()};
  platform::NativeProtection previous[2];
  for (std::size_t i = 0; i < std::size(memory); ++i) {
    ASSERT_TRUE(platform::Protect(reinterpret_cast<std::uintptr_t>(memory[i].data()), memory[i].size(),
                                  platform::Protection::Read, previous[i]));
  }
  for (const Request& request : Requests()) {
    if (request.known) {
      SCOPED_TRACE(request.code);
      const std::string_view family = request.family->code;
      PassSpawnPause();
      EXPECT_EQ(DispatchEffect(request.code, 1), isAmong(starts, family) ? Applied : Failed);
      if (IsTimedEffect(request.code)) {
        EXPECT_EQ(ApplyTimedEffect(request.code), isAmong(holds, family));
        EXPECT_EQ(UndoTimedEffect(request.code), isAmong(ends, family));
      }
    }
  }
  for (std::size_t i = 0; i < std::size(memory); ++i) {
    ASSERT_TRUE(platform::Reprotect(reinterpret_cast<std::uintptr_t>(memory[i].data()), memory[i].size(), previous[i]));
  }
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(Catalogue, AnUnreadablePageIsSurvivedByEveryEffect) {
  const std::span<std::byte> objects = world.Bytes();
  for (std::size_t page = 0; page < objects.size(); page += platform::kPageSize) {
    const auto address = reinterpret_cast<std::uintptr_t>(&objects[page]);
    platform::NativeProtection previous = 0;
    ASSERT_TRUE(platform::Protect(address, 1, platform::Protection::NoAccess, previous));
    for (const Request& request : Requests()) {
      PassSpawnPause();
      constexpr std::int32_t kAlive = 500;
      (void)platform::GuardedCopy(world.At("hp"), &kAlive, sizeof kAlive);
      const DispatchResult result = DispatchEffect(request.code, 1);
      if (result != Applied && result != Failed && result != UnknownCode) {
        ADD_FAILURE() << request.code << " without page " << page;
      }
      (void)ApplyTimedEffect(request.code);
      (void)UndoTimedEffect(request.code);
    }
    ASSERT_TRUE(platform::Reprotect(address, 1, previous));
    (void)TakeChanges();
  }
}

}  // namespace
