#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowsPaths, LocalApplicationDataIsWhereTheSystemKeepsIt) {
  EXPECT_EQ(platform::LocalApplicationDataFolder(), _wgetenv(L"LOCALAPPDATA"));
}

}  // namespace
