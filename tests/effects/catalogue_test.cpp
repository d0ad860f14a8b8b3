// Effects that meet memory which can not be reached or written. What they do otherwise is in results.txt.
#include "effects/catalogue.h"

#include <array>
#include <set>

#include "effects/saved_values.h"
#include "game/chains.h"
#include "game/game_link.h"
#include "platform/memory.h"
#include "tests/effects/all_codes.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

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

// The player's data elsewhere for a while: its byte `secondPage` begins the second of two pages, of which the first is
// protected.
class PlayerDataOnTwoPages {
 public:
  PlayerDataOnTwoPages(std::size_t secondPage, platform::Protection protection)
      : data(pages.AddressOf(1) - secondPage) {
    Poke(cell, data);
    pages.SetProtection(0, protection);
  }
  ~PlayerDataOnTwoPages() { Poke(cell, original); }
  PlayerDataOnTwoPages(const PlayerDataOnTwoPages&) = delete;
  PlayerDataOnTwoPages& operator=(const PlayerDataOnTwoPages&) = delete;

  template <class T>
  T Read(std::size_t offset) const {
    pages.SetProtection(0, platform::Protection::Read);
    T value{};
    EXPECT_TRUE(game::read_value(data + offset, value));
    return value;
  }

 private:
  const Pages pages{2};
  const game::HostAddress data;
  const game::HostAddress cell = game::read_ptr(game::host_globals().gdm) + 0x8;  // leads to the data
  const game::HostAddress original = game::read_ptr(cell);
};

TEST_F(Catalogue, AsMuchIsPaintedAsCanBeWritten) {
  constexpr std::size_t kColour = 0x81B;
  const struct {
    std::size_t secondPage;
    platform::Protection protection;
    DispatchResult result;
    Colour painted;
  } cases[] = {
      {kColour + 1, platform::Protection::Read, DispatchResult::Failed, {0, 32, 32}},
      {kColour, platform::Protection::NoAccess, DispatchResult::Applied, {255, 32, 32}},  // without the toggle
  };
  for (const auto& [secondPage, protection, result, painted] : cases) {
    SCOPED_TRACE(secondPage);
    const PlayerDataOnTwoPages data(secondPage, protection);
    EXPECT_EQ(DispatchEffect("skin_red", 1), result);
    EXPECT_EQ(data.Read<Colour>(kColour), painted);
  }
}

TEST_F(Catalogue, AsMuchIsTakenOffAsCanBe) {
  constexpr std::size_t kArmour = 0x3CC;
  constexpr std::size_t kWeapons = 0x39C;
  const PlayerDataOnTwoPages armour(kArmour + 4, platform::Protection::Read);
  EXPECT_EQ(DispatchEffect("noarmor", 1), DispatchResult::Failed);
  EXPECT_EQ((armour.Read<std::array<std::int32_t, 4>>(kArmour)), (std::array{0, 10100, -1, 10300}));
  const PlayerDataOnTwoPages weapons(kWeapons + 8, platform::Protection::Read);
  EXPECT_EQ(DispatchEffect("noweapon", 1), DispatchResult::Failed);
  EXPECT_EQ((weapons.Read<std::array<std::int32_t, 6>>(kWeapons)), (std::array{0, 0, 110000, 110000, 110000, 110000}));
}

}  // namespace
