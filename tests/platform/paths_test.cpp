#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace {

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

TEST(Paths, WhatIsNoModuleHasNoFile) {
  const int onTheStack = 0;
  EXPECT_TRUE(platform::LibraryFile(&onTheStack).empty());
  EXPECT_TRUE(platform::LibraryFile(nullptr).empty());
}

}  // namespace
