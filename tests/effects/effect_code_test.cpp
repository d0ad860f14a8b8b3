#include "effects/effect_code.h"

#include <gtest/gtest.h>

#include "effects/catalogue.h"

TEST(EffectCode, SplitsAtEveryUnderscore) {
  const struct {
    std::string_view code, family, argument, level;
  } cases[] = {
      {"", "", "", ""},
      {"heals", "heals", "", ""},
      {"skin_", "skin", "", ""},
      {"_red", "", "red", ""},
      {"weapl_dagger_3", "weapl", "dagger", "3"},
      {"weapl__3", "weapl", "", "3"},
      {"weapl_dagger_3_4", "weapl", "dagger", "3"},
      {"___", "", "", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.code);
    const EffectCode parts = SplitCode(row.code);
    EXPECT_EQ(parts.family, row.family);
    EXPECT_EQ(parts.argument, row.argument);
    EXPECT_EQ(parts.level, row.level);
  }
}

TEST(EffectCode, ReadsALevelAsFarAsItIsANumber) {
  const struct {
    std::string_view text;
    std::int32_t level;
  } cases[] = {
      {"", 0},
      {"3", 3},
      {"025", 25},
      {" \t+7", 7},
      {"-4", -4},
      {"12x", 12},
      {"x12", 0},
      {"- 4", 0},
      {"+-4", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto& [text, level] : cases) {
    EXPECT_EQ(LevelNumber(text), level) << '"' << text << '"';
  }
}

TEST(EffectCode, IsTimedOnlyAsAWhole) {
  for (const std::string_view timed : {"ohko", "hidden", "statsdown", "caminvert", "skin_green", "skin_", "hair_a_b"}) {
    EXPECT_TRUE(IsTimedEffect(timed)) << timed;
  }
  for (const std::string_view other : {"", "skin", "hair", "Giant", "giant_x", "giant_", "heals", "skins_green"}) {
    EXPECT_FALSE(IsTimedEffect(other)) << other;
  }
}

TEST(EffectCode, WaitsInSafeAreasByItsFamily) {
  for (const std::string_view blocked :
       {"kill", "hidden", "autoparry", "autoparry_x", "spawn_rat", "heals_x", "spawni"}) {
    EXPECT_TRUE(IsBlockedInSafeArea(blocked)) << blocked;
  }
  for (const std::string_view free : {"", "invis", "drains", "killboss_pell", "Kill", "autoparryx"}) {
    EXPECT_FALSE(IsBlockedInSafeArea(free)) << free;
  }
}
