#include "effects/effect_code.h"

#include <gtest/gtest.h>

TEST(EffectCode, SplitsAtEveryUnderscore) {
  const struct {
    std::string_view code, family, argument, level;
  } cases[] = {
      {"", "", "", ""},
      {"skin_", "skin", "", ""},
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
      {"025", 25},
      {" \t+7", 7},
      {"-4", -4},
      {"12x", 12},
      {"12/", 12},
      {"12:", 12},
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
