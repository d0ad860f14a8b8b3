#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "fuzz/target.h"
#include "platform/paths.h"
#include "support/log.h"
#include "support/log_places.h"
#include "support/version.h"

namespace fuzz {
namespace {

constexpr std::size_t kLongestLine = 1022;
constexpr const char* kTime = "[2024-02-29 23:05:09] ";  // of the clock that stands still

// A folder of this process's own, gone at its end.
class Folder {
 public:
  Folder() : path(std::filesystem::temp_directory_path() / ("fuzz_log_" + std::to_string(std::random_device()()))) {
    std::filesystem::create_directory(path);
  }
  ~Folder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  [[nodiscard]] platform::Path Library() const { return (path / "library").native(); }
  [[nodiscard]] std::string LogText() const {
    std::ifstream stream(path / "duskhollow_ks_tcp.log", std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
  }

 private:
  std::filesystem::path path;
};

std::string ExpectedLine(const std::string& tag, const std::string& message) {
  return (kTime + ('[' + tag) + "] " + message).substr(0, kLongestLine) + '\n';
}

// Writes the entry and returns the line that should stand in the file.
std::string WriteEntry(unsigned kind, const std::string& message) {
  const char* const tags[] = {"INFO", "WARN", "ERROR", "VERB", "?"};
  switch (kind % 3) {
    case 0: {
      const int level = static_cast<int>(kind / 3 % 6);
      Log::Write(static_cast<LogLevel>(level), "%s", message.c_str());
      return ExpectedLine(tags[std::min(level, 4)], message);
    }
    case 1:
      Log::Write(LogLevel::Info, "%u %s|%8.3f", kind, message.c_str(), kind / 4.0);
      break;
    default: {
      std::u16string wide;
      for (const char byte : message) {
        wide.push_back(static_cast<char16_t>(0x1200 | static_cast<unsigned char>(byte)));
      }
      const int wideKind = static_cast<int>(kind / 3 % 3);
      Log::WriteWide(wideKind, wide);
      return ExpectedLine(wideKind == 1 ? "WARN" : "VERB", message);
    }
  }
  char number[32];
  std::snprintf(number, sizeof number, "|%8.3f", kind / 4.0);
  return ExpectedLine("INFO", std::to_string(kind) + ' ' + message + number);
}

}  // namespace

void WriteLog(std::string_view input) {
  static const Folder folder;
  Log::OpenIn(folder.Library(), []() noexcept { return platform::Path(); });
  std::string expected = ExpectedLine("INFO", std::string("duskhollow-ks-tcp version ") + kBridgeVersion);
  while (!input.empty()) {
    const auto kind = static_cast<unsigned char>(input[0]);
    const std::string_view message = input.substr(1, std::min(input.find('\0', 1), input.size()) - 1);
    expected += WriteEntry(kind, std::string(message));
    input.remove_prefix(std::min(message.size() + 2, input.size()));
  }
  Log::Close();
  Require(folder.LogText() == expected, "each entry is one line in the file, cut where a line is full");
}

}  // namespace fuzz
