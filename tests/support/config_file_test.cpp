// The settings are read once for the process, so that there is one test, in a program of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/paths.h"
#include "support/config.h"

namespace {

TEST(ConfigFile, IsReadOnceFromTheFolderOfTheExecutable) {
  const std::filesystem::path host = platform::HostExecutableFile();
  const std::filesystem::path file = host.parent_path() / "Kestrune.ini";
  const auto put = [&](const char* text) { std::ofstream(file, std::ios::binary) << text; };

  put("LogTcpMessages=off\r\nLogConnectionEvents=off\r\nOverlay=on\r\nPackName=Other Pack\r\n");
  EXPECT_EQ(BridgeConfig::PackName(), "Other Pack");
  put("Overlay=off\r\nPackName=Too late\r\n");
  BridgeConfig::Load();
  EXPECT_EQ(BridgeConfig::PackName(), "Other Pack");
  EXPECT_TRUE(BridgeConfig::Overlay());
  EXPECT_FALSE(BridgeConfig::LogTcpMessages());
  EXPECT_FALSE(BridgeConfig::LogConnectionEvents());
  std::filesystem::remove(file);
}

}  // namespace
