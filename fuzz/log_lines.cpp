#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/target.h"
#include "platform/paths.h"
#include "support/log.h"
#include "support/version.h"
#include "tests/support/temporary_folder.h"

namespace fuzz {
namespace {

constexpr std::size_t kLongestLine = 1022;
constexpr const char* kTime = "[2024-02-29 23:05:09] ";  // of the clock that stands still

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
      Log::WriteWide(static_cast<LogKind>(wideKind), wide);
      return ExpectedLine(wideKind == 1 ? "WARN" : "VERB", message);
    }
  }
  char number[32];
  std::snprintf(number, sizeof number, "|%8.3f", kind / 4.0);
  return ExpectedLine("INFO", std::to_string(kind) + ' ' + message + number);
}

// The log's file, which is opened anew only when it has grown: that takes longer than many lines.
class LogFile {
 public:
  // Ends the process unless `expected` is what was written since the last call.
  void RequireNew(const std::string& expected) {
    std::string written(expected.size() + 1, '\0');
    file.clear();
    file.seekg(static_cast<std::streamoff>(size));  // Windows would still be at what was the end
    file.read(written.data(), static_cast<std::streamsize>(written.size()));
    written.resize(static_cast<std::size_t>(file.gcount()));
    Require(written == expected, "each entry is one line in the file, cut where a line is full");
    size += expected.size();
  }

  void BeginAnewWhenLong() {
    constexpr std::size_t kLong = 1 << 20;
    if (file.is_open() && size < kLong) {
      return;
    }
    Log::Close();
    file.close();
    Log::OpenIn((folder.Path() / "library").native(), []() noexcept { return platform::Path(); });
    file.open(folder.Path() / "duskhollow_ks_tcp.log", std::ios::binary);
    size = 0;
    RequireNew(ExpectedLine("INFO", std::string("duskhollow-ks-tcp version ") + kBridgeVersion));
  }

 private:
  const TemporaryFolder folder;
  std::ifstream file;
  std::size_t size = 0;
};

}  // namespace

void WriteLog(std::string_view input) {
  static LogFile file;
  file.BeginAnewWhenLong();
  std::string expected;
  while (!input.empty()) {
    const auto kind = static_cast<unsigned char>(input[0]);
    const std::string_view message = input.substr(1, std::min(input.find('\0', 1), input.size()) - 1);
    expected += WriteEntry(kind, std::string(message));
    input.remove_prefix(std::min(message.size() + 2, input.size()));
  }
  file.RequireNew(expected);
}

}  // namespace fuzz
