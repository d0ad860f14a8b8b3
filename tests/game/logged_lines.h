// Collects the lines that the bridge logs during a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

#include "support/log.h"
#include "tests/support/temporary_folder.h"

class LoggedLines {
 public:
  LoggedLines() {
    Log::OpenIn(folder.Path() / "library", []() noexcept { return platform::Path(); });
    Take();
  }
  ~LoggedLines() { Log::Close(); }
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;

  // Returns the lines logged since the last call, without their times. A text that ends in a line feed adds an empty
  // line.
  std::vector<std::string> Take() {
    constexpr std::size_t kTimeLength = sizeof "[2024-02-29 23:05:09] " - 1;
    std::vector<std::string> lines;
    std::ifstream log(folder.Path() / "duskhollow_ks_tcp.log", std::ios::binary);
    log.seekg(taken);
    for (std::string line; std::getline(log, line);) {
      lines.push_back(line.empty() ? line : line.substr(kTimeLength));
      taken += static_cast<std::streamoff>(line.size() + 1);
    }
    return lines;
  }

 private:
  TemporaryFolder folder;
  std::streamoff taken = 0;  // number of log bytes already returned
};
