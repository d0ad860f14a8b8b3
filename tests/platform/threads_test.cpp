#include "platform/threads.h"

#include <gtest/gtest.h>

#include <future>

namespace {

std::promise<void> ran;

TEST(Threads, StartDetachedRunsTheProcedure) {
  ASSERT_TRUE(platform::StartDetached([] { ran.set_value(); }));
  ran.get_future().wait();
}

}  // namespace
