#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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
  for (const std::string_view text : {std::string_view("longer\0\r\n", 9), std::string_view("text")}) {
    const FileHandle file = platform::CreateOrTruncate(path);
    ASSERT_NE(file, FileHandle::Invalid);
    EXPECT_EQ(Contents(path), "");
    EXPECT_TRUE(AppendText(file, "first\n"));
    EXPECT_TRUE(AppendText(file, text));
    EXPECT_EQ(Contents(path), "first\n" + std::string(text));
    platform::Close(file);
  }
}

TEST_F(Files, APlaceThatTakesNoFileIsInvalid) {
  EXPECT_EQ(platform::CreateOrTruncate(folder), FileHandle::Invalid);
  EXPECT_EQ(platform::CreateOrTruncate(folder / "missing" / "log.txt"), FileHandle::Invalid);
  EXPECT_EQ(platform::CreateOrTruncate({}), FileHandle::Invalid);
  EXPECT_FALSE(AppendText(FileHandle::Invalid, "text"));
  platform::Close(FileHandle::Invalid);
}

TEST_F(Files, AWholeFileIsReadHoweverLong) {
  const std::filesystem::path path = folder / u8"s\u00E9ttings.ini";
  for (const std::size_t size : {0U, 1U, 4095U, 4096U, 4097U, 100000U}) {
    std::string text(size, 'x');
    text += std::string_view("\r\n\x1A\0end", 7);
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(platform::ReadWholeFile(path), text) << size;
  }
  EXPECT_EQ(platform::ReadWholeFile(folder / "missing"), std::nullopt);
  EXPECT_EQ(platform::ReadWholeFile(folder), std::nullopt);
}

TEST_F(Files, FilesAreRenamedOverOthersAndRemoved) {
  const std::filesystem::path log = folder / "log.txt", previous = folder / "log.txt.prev";
  EXPECT_FALSE(platform::RenameFile(log, previous));
  EXPECT_FALSE(platform::RemoveFile(log));
  for (const char* text : {"first", "second"}) {
    std::ofstream(log) << text;
    EXPECT_TRUE(platform::RenameFile(log, previous));
    EXPECT_EQ(Contents(previous), text);
  }
  EXPECT_TRUE(platform::RemoveFile(previous));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(Files, FoldersAreCreatedOneAtATime) {
  EXPECT_FALSE(platform::CreateFolder(folder / "a" / "b"));
  EXPECT_TRUE(platform::CreateFolder(folder / "a"));
  EXPECT_FALSE(platform::CreateFolder(folder / "a"));
  EXPECT_TRUE(platform::CreateFolder(folder / "a" / "b"));
}

}  // namespace
