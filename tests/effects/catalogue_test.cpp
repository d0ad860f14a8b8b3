#include "effects/catalogue.h"

#include <set>

#include "effects/argument_tables.h"
#include "game/chains.h"
#include "platform/memory.h"
#include "tests/effects/all_codes.h"
#include "tests/game/linked_host.h"

namespace {

using Catalogue = LinkedHost;

TEST_F(Catalogue, AnUnreadablePageIsSurvivedByEveryEffect) {
  const std::vector<std::string> codes = AllCodes();
  const std::span<std::byte> objects = world.Bytes();
  for (std::size_t page = 0; page < objects.size(); page += platform::kPageSize) {
    const auto address = reinterpret_cast<std::uintptr_t>(&objects[page]);
    platform::NativeProtection previous = 0;
    ASSERT_TRUE(platform::Protect(address, 1, platform::Protection::NoAccess, previous));
    for (const std::string& code : codes) {
      game::forget_spawns();  // or it would be too soon for another
      (void)game::write_value(game::hp_ptr(), std::int32_t{500});
      (void)DispatchEffect(code, 1);
      (void)ApplyTimedEffect(code);
      (void)UndoTimedEffect(code);
    }
    ASSERT_TRUE(platform::Reprotect(address, 1, previous));
  }
}

TEST_F(Catalogue, NothingIsAppliedWhereNothingCanBeReached) {
  // These fill or empty nothing then, or change the host's code, which has a search of its own.
  const std::set<std::string_view> always = {"nofocus", "allfocus", "nostamina", "allstamina", "hidden"};
  game::forget_link();
  for (const std::string& code : AllCodes()) {
    EXPECT_EQ(DispatchEffect(code, 1) == DispatchResult::Applied, always.contains(code)) << code;
  }
}

TEST_F(Catalogue, EveryLaterStepTellsWhetherItCouldBeMade) {
  // Where nothing can be written, these succeed all the same: they hold nothing, or the host's code; they give nothing
  // back, don't tell, or find the value as it should be.
  const std::set<std::string_view> holds = {"hidden", "skin", "hair", "statsup", "statsdown"};
  const std::set<std::string_view> ends = {"ohko",       "invul",  "nofocus",   "allfocus", "nostamina",
                                           "allstamina", "hidden", "nogravity", "invis"};
  const std::span<std::byte> memory[] = {world.Bytes(), {static_cast<std::byte*>(world.At("switches")), 16}};
  platform::NativeProtection previous[2];
  for (const bool isWritable : {true, false}) {
    for (std::size_t i = 0; i < std::size(memory) && !isWritable; ++i) {
      ASSERT_TRUE(platform::Protect(reinterpret_cast<std::uintptr_t>(memory[i].data()), memory[i].size(),
                                    platform::Protection::Read, previous[i]));
    }
    for (const std::string& code : AllCodes()) {
      SCOPED_TRACE(code);
      const std::string family = code.substr(0, code.find('_'));
      if (IsTimedEffect(code)) {
        (void)DispatchEffect(code, 1);
        EXPECT_EQ(ApplyTimedEffect(code), isWritable || holds.contains(family));
        EXPECT_EQ(UndoTimedEffect(code), isWritable || ends.contains(family));
      }
    }
  }
  for (std::size_t i = 0; i < std::size(memory); ++i) {
    ASSERT_TRUE(platform::Reprotect(reinterpret_cast<std::uintptr_t>(memory[i].data()), memory[i].size(), previous[i]));
  }
}

TEST_F(Catalogue, WhatIsTimedIsToldByTheWholeCode) {
  const struct {
    std::string_view code;
    bool timed;
  } cases[] = {{"giant", true}, {"giant_", false},    {"giant_x", false}, {"hair", false},
               {"hair_", true}, {"hair_red_x", true}, {"hairy", false},   {"heals", false}};
  for (const auto& [code, timed] : cases) {
    EXPECT_EQ(IsTimedEffect(code), timed) << code;
  }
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
