// Compares results with a text file. A line "> STEP" is a step, and the indented lines below it are its results. All
// other lines are for the reader. "\xNN" is a byte in hexadecimal. To record a program's files again, set RECORD:
//
//   RECORD=1 build/dev/support_tests && git diff tests/support
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shown_bytes.h"

using Lines = std::vector<std::string>;

// Expects that `play` returns the results in the file at `path` for each of its steps.
inline void ExpectRecorded(const char* path, const std::function<Lines(const std::string& step)>& play) {
  std::ifstream file(path, std::ios::binary);
  const std::string recorded(std::istreambuf_iterator<char>(file), {});
  std::string played;
  std::istringstream lines(recorded);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  ")) {
      played += line + '\n';
    }
    if (line.starts_with("> ")) {
      for (const std::string& result : play(ReadBytes(line.substr(2)))) {
        played += "  " + ShowBytes(result) + '\n';
      }
    }
  }
  if (std::getenv("RECORD") != nullptr) {
    std::ofstream(path, std::ios::binary) << played;
  }
  EXPECT_EQ(played, recorded);
}
