#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(LinuxPaths, LocalApplicationDataFollowsTheEnvironment) {
  const char* const cases[][3] = {
      {"/data", "/home/user", "/data"},
      {"", "/home/user", "/home/user/.local/share"},
      {nullptr, "/home/user", "/home/user/.local/share"},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
  };
  const auto set = [](const char* name, const char* value) {
    return value == nullptr ? unsetenv(name) : setenv(name, value, 1);
  };
  for (const auto& [dataHome, home, folder] : cases) {
    set("XDG_DATA_HOME", dataHome);
    set("HOME", home);
    EXPECT_EQ(platform::LocalApplicationDataFolder(), std::filesystem::path(folder));
  }
}
