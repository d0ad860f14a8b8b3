#include "platform/paths.h"

#include <gtest/gtest.h>

#include "tests/platform/system.h"

namespace {

TEST(Paths, HostExecutableIsTheRunningProgram) {
  const std::filesystem::path file = platform::HostExecutableFile();
  EXPECT_TRUE(file.is_absolute()) << file;
  EXPECT_EQ(file.stem(), "platform_tests");
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST(Paths, LibraryFileIsTheModulesOwn) {
  const std::filesystem::path file = platform::LibraryFile(OwnModule());
  EXPECT_TRUE(file.is_absolute()) << file;
  EXPECT_TRUE(std::filesystem::equivalent(file, platform::HostExecutableFile())) << file;
}

TEST(Paths, NoModuleHasNoFile) {
  EXPECT_TRUE(platform::LibraryFile(nullptr).empty());
  const int onTheStack = 0;
  EXPECT_TRUE(platform::LibraryFile(&onTheStack).empty());
}

TEST(Paths, LocalApplicationDataIsAFullPath) {
  EXPECT_TRUE(platform::LocalApplicationDataFolder().is_absolute());
}

}  // namespace
