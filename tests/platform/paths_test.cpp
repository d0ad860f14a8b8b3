#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "tests/platform/system.h"

namespace {

TEST(Paths, NameTheRunningProgramAndTheLibrarysOwnFile) {
  const std::filesystem::path program = platform::HostExecutableFile();
  EXPECT_TRUE(program.is_absolute()) << program;
  EXPECT_EQ(program.stem(), "platform_tests");
  EXPECT_TRUE(std::filesystem::equivalent(platform::LibraryFile(OwnModule()), program));
  const int onTheStack = 0;
  EXPECT_TRUE(platform::LibraryFile(&onTheStack).empty());
  EXPECT_TRUE(platform::LibraryFile(nullptr).empty());
}

TEST(Paths, LocalApplicationDataIsAFullPath) {
  EXPECT_TRUE(std::filesystem::path(platform::LocalApplicationDataFolder()).is_absolute());
}

TEST(Paths, AFolderIsWhatStandsBeforeTheLastPart) {
  const struct {
    const char* file;
    const char* folder;
  } cases[] = {
      {"/games/duskhollow/bridge", "/games/duskhollow"},
      {"/games//duskhollow///bridge", "/games//duskhollow"},
      {"/games/", "/games"},
      {"/bridge", "/"},
      {"//bridge", "//"},
      {"games/bridge", "games"},
      {"bridge", ""},
      {"", ""},
  };
  for (const auto& row : cases) {
    const std::string_view file(row.file);
    EXPECT_EQ(platform::ParentFolder(platform::Path(file.begin(), file.end())), std::filesystem::path(row.folder))
        << file;
  }
}

TEST(Paths, APlaceInAFolderIsNamedAsTheSystemDoes) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / u8"l\u00F6g";
  EXPECT_EQ(platform::PathIn(folder.native(), "name.txt"), (folder / "name.txt").native());
}

}  // namespace
