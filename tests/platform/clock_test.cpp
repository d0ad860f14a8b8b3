#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

// Only local time and wall time are tested here. A fault in the other clocks would break the end-to-end tests.
TEST(Clock, LocalTimeIsInTheUsersTimeZone) {
  std::time_t before;
  platform::LocalTime local;
  std::int64_t seconds;
  do {  // repeats until all readings are from the same second
    before = std::time(nullptr);
    local = platform::LocalTimeNow();
    seconds = platform::WallSeconds();
  } while (std::time(nullptr) != before);
  const std::tm now = *std::localtime(&before);
  const std::vector<unsigned> actual = {local.year, local.month, local.day, local.hour, local.minute, local.second};
  const std::vector<int> expected = {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                                     now.tm_hour,        now.tm_min,     now.tm_sec};
  EXPECT_EQ(actual, std::vector<unsigned>(expected.begin(), expected.end()));
  EXPECT_EQ(seconds % 60, now.tm_sec) << "both reach the next second together";
}
