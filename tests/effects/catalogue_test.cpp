#include "effects/catalogue.h"

#include <set>

#include "effects/argument_tables.h"
#include "effects/families.h"
#include "effects/timed_steps.h"
#include "platform/memory.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

class Catalogue : public EffectHost {
 protected:
  // What the host was asked for since the last ask, in words.
  std::string Asked();
};

std::string Catalogue::Asked() {
  std::string text;
  for (const standin::HostCall& call : world.TakeCalls()) {
    text += call.isWarp ? "warp " + std::to_string(call.argument)
                        : "grant " + std::to_string(call.itemId) + " x" + std::to_string(call.quantity);
  }
  if (const auto spawn = world.TakeSpawnRequest()) {
    text += "spawn " + std::to_string(spawn->id);
  }
  return text;
}

// Every family, with every argument that it knows and without one.
std::vector<std::string> Codes() {
  std::vector<std::string> codes;
  for (const FamilyRow& family : Families()) {
    codes.emplace_back(family.code);
    for (const std::string_view key : ArgumentKeys(family)) {
      codes.push_back(std::string(family.code) + "_" + std::string(key));
    }
  }
  return codes;
}

TEST_F(Catalogue, AnUnreadablePageIsSurvivedByEveryEffect) {
  const std::vector<std::string> codes = Codes();
  const std::span<std::byte> objects = world.Bytes();
  for (std::size_t page = 0; page < objects.size(); page += platform::kPageSize) {
    const auto address = reinterpret_cast<std::uintptr_t>(&objects[page]);
    platform::NativeProtection previous = 0;
    ASSERT_TRUE(platform::Protect(address, 1, platform::Protection::NoAccess, previous));
    for (const std::string& code : codes) {
      PassSpawnPause();
      constexpr std::int32_t kAlive = 500;
      (void)platform::GuardedCopy(world.At("hp"), &kAlive, sizeof kAlive);
      const DispatchResult result = DispatchEffect(code, 1);
      EXPECT_TRUE(result == Applied || result == Failed || result == UnknownCode) << code << " without page " << page;
      (void)ApplyTimedEffect(code);
      (void)UndoTimedEffect(code);
    }
    ASSERT_TRUE(platform::Reprotect(address, 1, previous));
  }
}

TEST_F(Catalogue, EveryTimedEffectIsHeldAndUndone) {
  for (const std::string& code : Codes()) {
    if (IsTimedEffect(code)) {
      EXPECT_EQ(DispatchEffect(code, 1), Applied) << code;
      EXPECT_TRUE(ApplyTimedEffect(code)) << code;
      EXPECT_TRUE(UndoTimedEffect(code)) << code;
    }
  }
}

TEST_F(Catalogue, WhatCantBeWrittenIsAFailureOfEveryStep) {
  // Their start asks only for a player that can be reached, or goes by the host's own code.
  const std::set<std::string_view> starts = {
      "ohko",     "invul",     "nofocus",   "allfocus", "nostamina", "allstamina", "giant", "tiny",
      "wide",     "narrow",    "tall",      "short",    "thick",     "thin",       "sumo",  "slender",
      "bighead",  "gianthead", "smallhead", "hidden",   "return",    "warpe",      "warpl", "misc",
      "upgradel", "upgradem",  "upgradeh",  "upgrades", "weapl",     "weapm",      "weaph", "weaps"};
  // They hold nothing, or the host's code; they give nothing back, don't tell, or find the value as it should be.
  const std::set<std::string_view> holds = {"hidden", "skin", "hair", "statsup", "statsdown"};
  const std::set<std::string_view> ends = {"ohko",       "invul",  "nofocus",   "allfocus", "nostamina",
                                           "allstamina", "hidden", "nogravity", "invis"};
  const std::span<std::byte> memory[] = {world.Bytes(), {static_cast<std::byte*>(world.At("switches")), 16}};
  platform::NativeProtection previous[2];
  for (std::size_t i = 0; i < std::size(memory); ++i) {
    ASSERT_TRUE(platform::Protect(reinterpret_cast<std::uintptr_t>(memory[i].data()), memory[i].size(),
                                  platform::Protection::Read, previous[i]));
  }
  for (const std::string& code : Codes()) {
    SCOPED_TRACE(code);
    const std::string family = code.substr(0, code.find('_'));
    PassSpawnPause();
    const DispatchResult result = DispatchEffect(code, 1);
    EXPECT_TRUE(result == (starts.contains(family) ? Applied : Failed) || result == UnknownCode);
    if (IsTimedEffect(code)) {
      EXPECT_EQ(ApplyTimedEffect(code), holds.contains(family));
      EXPECT_EQ(UndoTimedEffect(code), ends.contains(family));
    }
  }
  for (std::size_t i = 0; i < std::size(memory); ++i) {
    ASSERT_TRUE(platform::Reprotect(reinterpret_cast<std::uintptr_t>(memory[i].data()), memory[i].size(), previous[i]));
  }
}

// One argument of each table, and how families use its number.
TEST_F(Catalogue, ArgumentsStandForTheHostsNumbers) {
  Set("return_grace 1042362951, level 9");
  const struct {
    std::string_view code, asked;
  } cases[] = {
      {"return", "warp 1042361951"},
      {"warpe_beast", "warp 13001953"},
      {"warpl_queen", "warp 11051954"},
      {"misc_pot", "grant 1073742124 x5"},
      {"misc_arrow_9", "grant 50000000 x5"},
      {"upgradeh_ss9", "grant 1073752024 x1"},
      {"upgrades_gs", "grant 1073751834 x1"},
      {"weapl_dagger_3", "grant 1000003 x1"},
      {"weapl_dagger_-1", "grant 999999 x1"},
      {"weapl_mace_25", "grant 12060025 x1"},
      {"weaph_mace_x", "grant 20060000 x1"},
      {"spawn_skeleton", "spawn 35000000"},
      {"spawnc_sphere", "spawn 33300000"},
      {"spawng_wolf", "spawn 31810000"},
      {"spawnb_skorul", "spawn 47300000"},
      {"spawna_brek", "spawn 143542000"},
      {"spawni_quorl", "spawn 543390000"},
      {"killboss_firegiant", ""},
      {"skin_purple", ""},
  };
  for (const auto& [code, asked] : cases) {
    EXPECT_EQ(DispatchEffect(code, 7), Applied) << code;
    EXPECT_EQ(Asked(), asked) << code;
    PassSpawnPause();
  }
  EXPECT_EQ(world.Flag(1747975), 0x80);
  ExpectValues("skin_colour 153 0 204");
}

TEST_F(Catalogue, UpgradeMaterialsAreNumberedByKindAndDigit) {
  for (const std::span<const ItemRow> table :
       {std::span<const ItemRow>(kLowUpgrades), {kMiddleUpgrades}, {kHighUpgrades}}) {
    for (const ItemRow& row : table) {
      const std::string_view kind = row.key.substr(0, row.key.size() - 1);
      const std::uint32_t first = kind == "s" ? 10100 : kind == "ss" ? 10160 : kind == "gg" ? 10900 : 10910;
      const std::uint32_t digit = static_cast<std::uint32_t>(row.key.back() - '0');
      EXPECT_EQ(row.number, row.key == "ss9" ? 10200 : first + digit - 1) << row.key;
    }
  }
}

}  // namespace
