#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Paths, ParentFolderIsBeforeTheLastPart) {
  const char* const cases[][2] = {
      {"/games//duskhollow///bridge", "/games//duskhollow"},
      {"/games/", "/games"},
      {"/bridge", "/"},
      {"//bridge", "//"},
      {"games/bridge", "games"},
      {"bridge", ""},
  };
  for (const auto& [file, folder] : cases) {
    EXPECT_EQ(platform::ParentFolder(std::filesystem::path(file).native()), std::filesystem::path(folder)) << file;
  }
}
