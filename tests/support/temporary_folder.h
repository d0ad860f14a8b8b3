// A folder for one test's files.
#pragma once

#include <filesystem>
#include <random>
#include <string>

class TemporaryFolder {
 public:
  TemporaryFolder()
      : folder(std::filesystem::temp_directory_path() / ("bridge_test_" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directory(folder);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return folder; }

 private:
  std::filesystem::path folder;
};
