#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(WindowsPaths, LocalApplicationDataIsTheSystemsFolder) {
  EXPECT_EQ(platform::LocalApplicationDataFolder(), _wgetenv(L"LOCALAPPDATA"));
}
