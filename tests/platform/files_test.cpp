#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temporary_folder.h"

TEST(Files, AWholeFileIsReadOrNothing) {
  const TemporaryFolder folder;
  const std::filesystem::path path = folder.Path() / u8"s\u00E9ttings.ini";
  for (const std::size_t size : {0U, 4095U, 4096U, 4097U, 100000U}) {
    const std::string text = std::string(size, 'x') + "\r\n\x1A" + '\0' + "end";
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(platform::ReadWholeFile(path), text) << size;
  }
  EXPECT_EQ(platform::ReadWholeFile(folder.Path() / "missing"), std::nullopt);
  EXPECT_EQ(platform::ReadWholeFile(folder.Path()), std::nullopt);
}
