#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using platform::FileHandle;

class Files : public testing::Test {
 protected:
  Files() : folder(std::filesystem::path(testing::TempDir()) / "bridge_files_test") {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~Files() override { std::filesystem::remove_all(folder); }

  static bool AppendText(FileHandle file, std::string_view text) {
    return platform::Append(file, text.data(), text.size());
  }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  const std::filesystem::path folder;
};

TEST_F(Files, AppendedBytesAreThereForAReaderMeanwhile) {
  const std::filesystem::path path = folder / u8"l\u00F6g.txt";
  const FileHandle file = platform::CreateOrTruncate(path);
  ASSERT_NE(file, FileHandle::Invalid);
  EXPECT_EQ(Contents(path), "");
  EXPECT_TRUE(AppendText(file, "first\n"));
  EXPECT_EQ(Contents(path), "first\n");
  EXPECT_TRUE(AppendText(file, std::string_view("a\0b\r\n", 5)));
  EXPECT_EQ(Contents(path), std::string_view("first\na\0b\r\n", 11));
  platform::Close(file);
}

TEST_F(Files, CreatingAgainEmptiesTheFile) {
  const std::filesystem::path path = folder / "log.txt";
  for (const std::string_view text : {"the longer text", "text"}) {
    const FileHandle file = platform::CreateOrTruncate(path);
    ASSERT_NE(file, FileHandle::Invalid);
    EXPECT_TRUE(AppendText(file, text));
    platform::Close(file);
    EXPECT_EQ(Contents(path), text);
  }
}

TEST_F(Files, APlaceThatTakesNoFileIsInvalid) {
  EXPECT_EQ(platform::CreateOrTruncate(folder), FileHandle::Invalid);
  EXPECT_EQ(platform::CreateOrTruncate(folder / "missing" / "log.txt"), FileHandle::Invalid);
  EXPECT_EQ(platform::CreateOrTruncate({}), FileHandle::Invalid);
}

TEST_F(Files, AnInvalidFileTakesNothing) {
  EXPECT_FALSE(AppendText(FileHandle::Invalid, "text"));
  platform::Close(FileHandle::Invalid);
}

}  // namespace
