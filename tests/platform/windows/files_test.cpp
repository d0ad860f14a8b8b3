#include "platform/files.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"

namespace {

// If others could write to an open log, two hosts with the same library would truncate each other's log.
TEST(WindowsFiles, OthersMayOnlyReadAnOpenFile) {
  const TemporaryFolder folder;
  const platform::Path path = folder.Path() / "log";
  const platform::FileHandle file = platform::CreateOrTruncate(path);
  EXPECT_EQ(platform::CreateOrTruncate(path), platform::FileHandle::Invalid);
  EXPECT_FALSE(platform::RenameFile(path, folder.Path() / "moved"));
  EXPECT_FALSE(platform::RemoveFile(path));
  EXPECT_EQ(platform::ReadWholeFile(path), "");
  platform::Close(file);
}

}  // namespace
