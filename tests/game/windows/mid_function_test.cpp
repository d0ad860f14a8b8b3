#include <gtest/gtest.h>

#include "game/host_memory.h"
#include "tests/game/logged_lines.h"
#include "tests/platform/host_functions.h"

namespace {

volatile int calls = 0;

void CountCall() {
  calls = calls + 1;
}

TEST(GuardedCall, DoesNotEnterTheMiddleOfAFunctionAndSaysSoOnce) {
  LoggedLines log;
  char expected[100];
  for (const std::uintptr_t middle : {ADDRESS_OF(CountCall) + 1, ADDRESS_OF(CountCall) + 2}) {
    std::snprintf(expected, sizeof expected,
                  "[WARN] game::guarded_call: %llX is in the middle of a function; not called",
                  static_cast<unsigned long long>(middle));
    EXPECT_FALSE(game::guarded_call(middle, 0, 0, 0));
    EXPECT_EQ(log.Take(), std::vector<std::string>{expected});
    EXPECT_FALSE(game::guarded_call(middle, 0, 0, 0, 0));
    EXPECT_TRUE(log.Take().empty());
  }
  for (std::uintptr_t beyond = 3; beyond < 20; ++beyond) {  // more than there is room to remember
    EXPECT_FALSE(game::guarded_call(ADDRESS_OF(CountCall) + beyond % 5 + 1, 0, 0, 0));
  }
  EXPECT_LE(log.Take().size(), 2u);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(game::guarded_call(ADDRESS_OF(CountCall), 0, 0, 0));
  EXPECT_EQ(calls, 1);
}

}  // namespace
