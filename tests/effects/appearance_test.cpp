#include "effects/appearance.h"

#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "effects/timed_steps.h"
#include "game/game_link.h"
#include "tests/effects/host.h"
#include "tests/game/test_pages.h"

namespace {

using enum DispatchResult;

class Appearance : public EffectHost {};

TEST_F(Appearance, BodyTypeAndVoiceGoRound) {
  const DispatchCase cases[] = {
      {"body_type 0", "gender", Applied, "body_type 1"},
      {"body_type 1", "gender", Applied, "body_type 0"},
      {"body_type 2", "gender", Failed},
      {"voice 4", "voice", Applied, "voice 5"},
      {"voice 5", "voice", Applied, "voice 0"},
      {"voice 255", "voice", Applied, "voice 4"},
  };
  ExpectDispatches(cases);
}

TEST_F(Appearance, AColourIsPaintedAndTheToggleFlipped) {
  const DispatchCase cases[] = {
      {"skin_colour 1 2 3, skin_toggle 0", "skin_purple", Applied, "skin_colour 153 0 204, skin_toggle 1"},
      {"skin_colour 1 2 3, skin_toggle 7", "skin_green", Applied, "skin_colour 32 255 32, skin_toggle 0"},
      {"hair_colour 4 5 6, hair_toggle 1", "hair_teal_x", Applied, "hair_colour 0 204 204, hair_toggle 0"},
      {"skin_colour 1 2 3, skin_toggle 0", "skin_silver", UnknownCode},
      {"skin_colour 1 2 3, skin_toggle 0", "skin", UnknownCode},
      {"hair_colour 1 2 3, hair_toggle 0", "hair_Red", UnknownCode},
  };
  ExpectDispatches(cases);
}

TEST_F(Appearance, AsMuchIsPaintedAsCanBeWritten) {
  constexpr std::size_t kColour = 0x81B;
  const game::HostAddress cell = game::read_ptr(game::host_globals().gdm) + 0x8;  // leads to the player's data
  const game::HostAddress data = game::read_ptr(cell);
  const struct {
    std::size_t secondPage;  // in the player's data; the first page is protected
    platform::Protection protection;
    DispatchResult result;
    Colour painted;
  } cases[] = {
      {kColour + 1, platform::Protection::Read, Failed, {0, 32, 32}},
      {kColour, platform::Protection::NoAccess, Applied, {255, 32, 32}},  // without the toggle
  };
  for (const auto& [secondPage, protection, result, painted] : cases) {
    SCOPED_TRACE(secondPage);
    TestPages pages;
    const game::HostAddress moved = TestPages::Address(1) - secondPage;
    ASSERT_TRUE(game::write_value(cell, moved));
    TestPages::Protect(0, 1, protection);
    EXPECT_EQ(DispatchEffect("skin_red", 1), result);
    TestPages::Protect(0, 1, platform::Protection::Read);
    Colour colour{};
    EXPECT_TRUE(game::read(moved + kColour, colour.data(), colour.size()));
    EXPECT_EQ(colour, painted);
  }
  ASSERT_TRUE(game::write_value(cell, data));
}

TEST_F(Appearance, TheLastStartsColourComesBack) {
  Set("skin_colour 1 2 3, skin_toggle 0, hair_colour 4 5 6, hair_toggle 0");
  EXPECT_EQ(DispatchEffect("skin_red", 1), Applied);
  EXPECT_EQ(DispatchEffect("hair_blue", 1), Applied);
  EXPECT_EQ(DispatchEffect("skin_blue", 1), Applied);
  Set("skin_colour 9 9 9");
  EXPECT_TRUE(ApplyTimedEffect("skin_blue"));  // a colour is painted only once
  ExpectValues("skin_colour 9 9 9");
  EXPECT_TRUE(UndoTimedEffect("skin_blue"));
  ExpectValues("skin_colour 255 32 32, skin_toggle 1, hair_colour 32 32 255");
  EXPECT_TRUE(UndoTimedEffect("hair_"));
  ExpectValues("hair_colour 4 5 6, hair_toggle 0");
  EXPECT_EQ(Saved().savedSkinColour, (Colour{255, 32, 32}));
}

}  // namespace
