#include "support/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fakes/clock.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kHeader[] = "[2024-02-29 23:05:09] [INFO] duskhollow-ks-tcp version 1.0.0\n";
constexpr std::size_t kLongestPath = 259;  // of a Windows path, without its ending NUL
constexpr char kInfo[] = "[2024-02-29 23:05:09] [INFO] ";

fs::path localData;
int localDataQueries = 0;

platform::Path AnswerLocalData() noexcept {
  ++localDataQueries;
  return localData;
}

std::string Contents(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

fs::path PreviousOf(fs::path file) {
  return file += ".prev";
}

// A path in `folder` of exactly `units` units.
fs::path OfLength(const fs::path& folder, std::size_t units) {
  return folder / std::string(units - folder.native().size() - 1, 'x');
}

class LogFile : public testing::Test {
 protected:
  LogFile() {
    localData = temporary.Path() / "local";
    localDataQueries = 0;
    fs::create_directory(localData);
    fs::create_directory(library.parent_path());
  }
  ~LogFile() override { Log::Close(); }

  void Open(const fs::path& libraryFile) { Log::OpenIn(libraryFile, &AnswerLocalData); }
  void Open() { Open(library); }

  // A new folder in which the path of `name` has exactly `units` units.
  fs::path FolderFor(const fs::path& name, std::size_t units) const {
    fs::path folder = OfLength(temporary.Path(), units - name.native().size() - 1);
    fs::create_directories(folder);
    return folder;
  }

  // What the log holds behind its header, after `write`.
  template <class Write>
  std::string Logged(Write write) {
    Open();
    write();
    Log::Close();
    const std::string text = Contents(log);
    EXPECT_EQ(text.substr(0, sizeof kHeader - 1), kHeader);
    return text.substr(std::min(text.size(), sizeof kHeader - 1));
  }

  TemporaryFolder temporary;
  fs::path library = temporary.Path() / "game" / "bridge.dll";
  fs::path log = temporary.Path() / "game" / "duskhollow_ks_tcp.log";
  fs::path fallback = temporary.Path() / "local" / "duskhollow-ks-tcp" / "duskhollow_ks_tcp.log";
};

TEST_F(LogFile, KeepsOneOlderRunInEitherPlace) {
  const struct {
    fs::path library, log;
  } places[] = {{library, log}, {temporary.Path() / "nowhere" / "bridge.dll", fallback}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.log);
    for (const char* run : {"one", "two", "three"}) {
      Open(place.library);
      Log::Write(LogLevel::Info, "run %s", run);
      Log::Close();
    }
    EXPECT_EQ(Contents(place.log), std::string(kHeader) + kInfo + "run three\n");
    EXPECT_EQ(Contents(PreviousOf(place.log)), std::string(kHeader) + kInfo + "run two\n");
    const fs::directory_iterator entries(place.log.parent_path());
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 2) << "the run before them is dropped";

    fs::remove(place.log);
    Open(place.library);
    Log::Close();
    EXPECT_FALSE(fs::exists(PreviousOf(place.log))) << "there was no last run to keep";
  }
}

TEST_F(LogFile, LiesBesideTheLibraryOrElseInTheOtherPlaceOrNowhere) {
  const fs::path nowhere = temporary.Path() / "nowhere";
  const fs::path local = localData;
  const fs::path name = log.filename();
  const fs::path fallbackName = fs::path("duskhollow-ks-tcp") / name;
  const fs::path longest = FolderFor(name, kLongestPath);
  const fs::path tooLong = FolderFor(name, kLongestPath + 1);
  const fs::path longestLocal = FolderFor(fallbackName, kLongestPath);
  const fs::path tooLongLocal = FolderFor(fallbackName, kLongestPath + 1);
  const fs::path longestLibrary = OfLength(library.parent_path(), kLongestPath);
  const fs::path tooLongLibrary = OfLength(library.parent_path(), kLongestPath + 1);
  const struct {
    const char* what;
    fs::path library, localData, expected;
  } cases[] = {
      {"the library can't be told", {}, local, fallback},
      {"no folder in the library's path", "bridge.dll", local, fallback},
      {"a folder that is not there", nowhere / "bridge.dll", local, fallback},
      {"longest log path", longest / "b.dll", local, longest / name},
      {"log path one too long", tooLong / "b.dll", local, fallback},
      {"longest library path", longestLibrary, local, log},
      {"library path one too long", tooLongLibrary, local, fallback},
      {"longest path of the other place", {}, longestLocal, longestLocal / fallbackName},
      {"one too long there too", {}, tooLongLocal, {}},
      {"no other place", {}, {}, {}},
      {"another place that is not there", {}, nowhere, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    localData = row.localData;
    fs::remove(log);
    fs::remove_all(fallback.parent_path());
    Open(row.library);
    Open();  // does something only where the first found no place
    Log::Close();
    const fs::path expected = row.expected.empty() ? log : row.expected;
    EXPECT_EQ(Contents(expected), kHeader);
    EXPECT_EQ(fs::exists(log), expected == log);
    EXPECT_EQ(fs::exists(fallback), expected == fallback);
  }
}

TEST_F(LogFile, BeginsAnewEvenWhereTheLastRunCannotBeKept) {
  fs::create_directories(PreviousOf(log) / "kept");  // no file can be put in its place
  std::ofstream(log, std::ios::binary) << "the last run, longer than a header is: " << kHeader;
  EXPECT_EQ(Logged([] {}), "");
}

// Levels, texts of all kinds and full lines are replayed from the fuzzer's inputs.
TEST_F(LogFile, EndsAMessageWhereTheLineIsFullOrAByteIsZero) {
  const std::string message(5000, 'm');
  const std::string text = Logged([&] {
    Log::Write(LogLevel::Info, "%.5000s", message.c_str());
    Log::WriteWide(LogKind::Traffic, u"cut at\u0100this");
  });
  EXPECT_EQ(text, (kInfo + message).substr(0, 1022) + "\n[2024-02-29 23:05:09] [VERB] cut at\n");
}

TEST_F(LogFile, StampsEachLineWithItsOwnSecond) {
  std::string expected;
  const std::string text = Logged([&] {
    for (const char* second : {"09", "09", "10", "59", "09"}) {
      fake_clock::SetLocalSecond(static_cast<unsigned>(std::stoi(second)));
      Log::Write(LogLevel::Warn, "now");
      expected += std::string("[2024-02-29 23:05:") + second + "] [WARN] now\n";
    }
  });
  EXPECT_EQ(text, expected);
}

// Every conversion that the bridge's lines use: a system's own formatter might differ.
TEST_F(LogFile, FormatsByTheRulesOfC) {
  const std::string text = Logged([] {
    Log::Write(LogLevel::Info, "%s %d %u %% %5d %.3f %llX %.2s %c", "that", std::numeric_limits<int>::min(),
               4000000000U, 7, 0.5, 0x123456789ABCDEFULL, "cut", '!');
  });
  EXPECT_EQ(text, std::string(kInfo) + "that -2147483648 4000000000 %     7 0.500 123456789ABCDEF cu !\n");
}

TEST_F(LogFile, IsSilentBeforeOpeningAndAfterClosingAndOpensOnce) {
  Log::Write(LogLevel::Info, "too early");
  Log::WriteWide(LogKind::Connection, u"too early");
  Log::Close();
  const auto write = [&] {
    Open({});
    Log::Write(LogLevel::Info, "in time");
  };
  EXPECT_EQ(Logged(write), std::string(kInfo) + "in time\n");
  Log::Write(LogLevel::Info, "too late");
  EXPECT_EQ(Contents(log), std::string(kHeader) + kInfo + "in time\n");
  EXPECT_EQ(localDataQueries, 0) << "the other place is not asked for without need";
}

TEST_F(LogFile, ClosesWithoutWaitingForAnotherThread) {
  const auto closeMeanwhile = []() noexcept -> platform::Path {
    std::thread(&Log::Close).join();  // this thread is inside the log: waiting for it would never end
    return localData;
  };
  Log::OpenIn({}, closeMeanwhile);
  Log::Write(LogLevel::Info, "still open");
  Log::Close();
  EXPECT_EQ(Contents(fallback), std::string(kHeader) + kInfo + "still open\n");
}

TEST_F(LogFile, KeepsLinesWholeWhenThreadsWriteTogether) {
  constexpr int kLines = 250;
  std::istringstream lines(Logged([] {
    std::vector<std::jthread> writers;
    for (const char letter : {'a', 'b', 'c', 'd'}) {
      writers.emplace_back([message = std::string(300, letter)] {
        for (int line = 0; line < kLines; ++line) {
          Log::Write(LogLevel::Info, "%s", message.c_str());
        }
      });
    }
  }));
  std::map<std::string, int> counts;
  for (std::string line; std::getline(lines, line);) {
    ++counts[line];
  }
  EXPECT_EQ(counts.size(), 4U);
  for (const auto& [line, count] : counts) {
    EXPECT_EQ(line, kInfo + std::string(300, line.back()));
    EXPECT_EQ(count, kLines);
  }
}

}  // namespace
