#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Clock, ASleepIsAsLongAsAskedOnBothClocks) {
  // A tick may be as coarse as the system's timer, 16 ms.
  constexpr std::uint64_t kCoarsestTick = 16;
  const std::int64_t start = platform::SteadyNanoseconds();
  const std::uint64_t startTick = platform::TickMilliseconds();
  platform::SleepMilliseconds(40);
  EXPECT_GE(platform::SteadyNanoseconds() - start, 40'000'000);
  EXPECT_GE(platform::TickMilliseconds() - startTick + kCoarsestTick, 40u);
}

TEST(Clock, LocalTimeIsTheOneOfTheUser) {
  // The second may turn between two looks at the clock.
  std::time_t before;
  platform::LocalTime local;
  std::int64_t seconds;
  do {
    before = std::time(nullptr);
    local = platform::LocalTimeNow();
    seconds = platform::WallSeconds();
  } while (std::time(nullptr) != before);
  const std::tm expected = *std::localtime(&before);
  EXPECT_EQ(local.year, static_cast<unsigned>(expected.tm_year + 1900));
  EXPECT_EQ(local.month, static_cast<unsigned>(expected.tm_mon + 1));
  EXPECT_EQ(local.day, static_cast<unsigned>(expected.tm_mday));
  EXPECT_EQ(local.hour, static_cast<unsigned>(expected.tm_hour));
  EXPECT_EQ(local.minute, static_cast<unsigned>(expected.tm_min));
  EXPECT_EQ(local.second, static_cast<unsigned>(expected.tm_sec));
  EXPECT_EQ(seconds % 60, expected.tm_sec) << "both turn to the next second together";
}

}  // namespace
