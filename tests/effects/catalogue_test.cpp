// Tests effects without a link to the host, and on memory that can't be read or written. results.txt covers all other
// cases.
#include "effects/catalogue.h"

#include <set>
#include <string>
#include <vector>

#include "effects/saved_values.h"
#include "game/chains.h"
#include "game/game_link.h"
#include "platform/memory.h"
#include "tests/effects/all_codes.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

namespace {

using Catalogue = LinkedHost;

TEST_F(Catalogue, EveryEffectSurvivesAnUnreadablePage) {
  const std::vector<std::string> codes = AllCodes();
  const std::span<std::byte> objects = world.Bytes();
  for (std::size_t page = 0; page < objects.size(); page += platform::kPageSize) {
    const auto address = reinterpret_cast<std::uintptr_t>(&objects[page]);
    platform::NativeProtection previous = 0;
    ASSERT_TRUE(platform::Protect(address, 1, platform::Protection::NoAccess, previous));
    for (const std::string& code : codes) {
      game::forget_spawns();  // lifts the minimum time between two spawns
      (void)game::write_value(game::hp_ptr(), std::int32_t{500});
      (void)DispatchEffect(code, 1);
      (void)ApplyTimedEffect(code);
      (void)UndoTimedEffect(code);
    }
    ASSERT_TRUE(platform::Reprotect(address, 1, previous));
  }
}

TEST_F(Catalogue, EffectsFailWithoutALinkToTheHost) {
  // These succeed without the link: "hidden" only patches code, and the others report success even if nothing can be
  // written.
  const std::set<std::string_view> always = {"nofocus", "allfocus", "nostamina", "allstamina", "hidden"};
  game::forget_link();
  for (const std::string& code : AllCodes()) {
    EXPECT_EQ(DispatchEffect(code, 1) == DispatchResult::Applied, always.contains(code)) << code;
  }
}

// The player's data is on two pages. The first is protected; the second begins at offset `secondPage` of the data.
TEST_F(Catalogue, OneUnwritableValueDoesNotStopTheOthers) {
  constexpr std::size_t kColour = 0x81B;
  constexpr std::size_t kArmour = 0x3CC;
  const struct {
    const char* code;
    std::size_t secondPage;
    platform::Protection protection;
    DispatchResult result;
    std::size_t offset;
    std::vector<std::uint8_t> values;  // expected bytes at `offset`
  } cases[] = {
      {"skin_red", kColour + 1, platform::Protection::Read, DispatchResult::Failed, kColour, {0, 32, 32}},
      {"skin_red", kColour, platform::Protection::NoAccess, DispatchResult::Applied, kColour, {255, 32, 32}},
      {"noarmor", kArmour + 4, platform::Protection::Read, DispatchResult::Failed, kArmour, {0, 0, 0, 0, 0x74, 0x27}},
  };
  const game::HostAddress cell = game::read_ptr(game::host_globals().gdm) + 0x8;  // the pointer to the player's data
  const game::HostAddress original = game::read_ptr(cell);
  for (const auto& [code, secondPage, protection, result, offset, values] : cases) {
    SCOPED_TRACE(std::string(code) + " " + std::to_string(secondPage));
    const Pages pages{2};
    const game::HostAddress data = pages.AddressOf(1) - secondPage;
    Poke(cell, data);
    pages.SetProtection(0, protection);
    EXPECT_EQ(DispatchEffect(code, 1), result);
    pages.SetProtection(0, platform::Protection::Read);
    std::vector<std::uint8_t> now(values.size());
    EXPECT_TRUE(game::read(data + offset, now.data(), now.size()));
    EXPECT_EQ(now, values);
  }
  Poke(cell, original);
}

}  // namespace
