#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(WindowsPaths, LocalApplicationDataIsTheSystems) {
  EXPECT_EQ(platform::LocalApplicationDataFolder(), _wgetenv(L"LOCALAPPDATA"));
}
