#include "effects/catalogue.h"

#include <set>

#include "effects/argument_tables.h"
#include "effects/timed_steps.h"
#include "platform/memory.h"
#include "tests/effects/all_codes.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

using Catalogue = EffectHost;

TEST_F(Catalogue, AnUnreadablePageIsSurvivedByEveryEffect) {
  const std::vector<std::string> codes = AllCodes();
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
  for (const std::string& code : AllCodes()) {
    if (IsTimedEffect(code)) {
      EXPECT_EQ(DispatchEffect(code, 1), Applied) << code;
      EXPECT_TRUE(ApplyTimedEffect(code)) << code;
      EXPECT_TRUE(UndoTimedEffect(code)) << code;
    }
  }
}

TEST_F(Catalogue, WhatCantBeWrittenIsAFailureOfEveryLaterStep) {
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
  for (const std::string& code : AllCodes()) {
    SCOPED_TRACE(code);
    const std::string family = code.substr(0, code.find('_'));
    if (IsTimedEffect(code)) {
      (void)DispatchEffect(code, 1);
      EXPECT_EQ(ApplyTimedEffect(code), holds.contains(family));
      EXPECT_EQ(UndoTimedEffect(code), ends.contains(family));
    }
  }
  for (std::size_t i = 0; i < std::size(memory); ++i) {
    ASSERT_TRUE(platform::Reprotect(reinterpret_cast<std::uintptr_t>(memory[i].data()), memory[i].size(), previous[i]));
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
