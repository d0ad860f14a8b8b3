#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/target.h"
#include "platform/paths.h"
#include "support/log.h"
#include "support/log_places.h"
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
  static const TemporaryFolder folder;
  Log::OpenIn((folder.Path() / "library").native(), []() noexcept { return platform::Path(); });
  std::string expected = ExpectedLine("INFO", std::string("duskhollow-ks-tcp version ") + kBridgeVersion);
  while (!input.empty()) {
    const auto kind = static_cast<unsigned char>(input[0]);
    const std::string_view message = input.substr(1, std::min(input.find('\0', 1), input.size()) - 1);
    expected += WriteEntry(kind, std::string(message));
    input.remove_prefix(std::min(message.size() + 2, input.size()));
  }
  Log::Close();
  std::ifstream file(folder.Path() / "duskhollow_ks_tcp.log", std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(file), {}};
  Require(written == expected, "each entry is one line in the file, cut where a line is full");
}

}  // namespace fuzz
