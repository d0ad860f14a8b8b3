// The settings are read once per process, so this program has only one test.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/paths.h"
#include "support/config.h"

TEST(ConfigFile, IsReadOnceFromTheFolderOfTheExecutable) {
  const std::filesystem::path file =
      std::filesystem::path(platform::HostExecutableFile()).parent_path() / "Kestrune.ini";
  std::ofstream(file) << "PackName=Other Pack\n";
  BridgeConfig::Load();
  std::filesystem::remove(file);
  BridgeConfig::Load();
  EXPECT_EQ(BridgeConfig::PackName(), "Other Pack");
}
