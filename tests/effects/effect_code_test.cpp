#include "effects/effect_code.h"

#include <gtest/gtest.h>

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
