#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(LinuxPaths, LocalApplicationDataFollowsTheUsersSettings) {
  const struct {
    const char* dataHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data", "/home/user", "/data"},
      {nullptr, "/home/user", "/home/user/.local/share"},
      {"", "/home/user", "/home/user/.local/share"},
      {"relative", "/home/user", "/home/user/.local/share"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  const auto set = [](const char* name, const char* value) {
    return value == nullptr ? unsetenv(name) : setenv(name, value, 1);
  };
  for (const auto& each : cases) {
    EXPECT_EXIT(
        {
          set("XDG_DATA_HOME", each.dataHome);
          set("HOME", each.home);
          std::_Exit(platform::LocalApplicationDataFolder() == std::filesystem::path(each.folder) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << each.folder;
  }
}

}  // namespace
