#include "support/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "support/log_places.h"
#include "support/plain_format.h"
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

void PutFile(const fs::path& file) {
  std::ofstream(file) << "in the way";
}

// A folder whose path has exactly `units` units.
fs::path FolderOfLength(const fs::path& parent, std::size_t units) {
  fs::path folder = parent / std::string(units - parent.native().size() - 1, 'x');
  fs::create_directories(folder);
  return folder;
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

TEST_F(LogFile, LiesBesideTheLibraryOrElseInTheOtherPlace) {
  const fs::path root = temporary.Path();
  PutFile(root / "file");
  fs::create_directories(root / "taken" / log.filename());
  fs::create_directories(PreviousOf(root / "taken" / log.filename()) / "full");
  const std::size_t room = kLongestPath - log.filename().native().size() - 1;
  const fs::path longest = FolderOfLength(root, room);
  const fs::path tooLong = FolderOfLength(root, room + 1);
  const std::size_t nameRoom = kLongestPath - library.parent_path().native().size() - 1;
  const struct {
    const char* name;
    fs::path library, expected;
  } cases[] = {
      {"the library can't be told", {}, fallback},
      {"no folder in the library's path", "bridge.dll", fallback},
      {"a folder that is not there", root / "nowhere" / "bridge.dll", fallback},
      {"a file where the folder should be", root / "file" / "bridge.dll", fallback},
      {"folders under the log's own names", root / "taken" / "bridge.dll", fallback},
      {"longest log path", longest / "b.dll", longest / log.filename()},
      {"log path one too long", tooLong / "b.dll", fallback},
      {"longest library path", library.parent_path() / std::string(nameRoom, 'b'), log},
      {"library path one too long", library.parent_path() / std::string(nameRoom + 1, 'b'), fallback},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    fs::remove_all(fallback.parent_path());
    Open(row.library);
    Log::Close();
    EXPECT_EQ(Contents(row.expected), kHeader);
    EXPECT_EQ(fs::exists(fallback), row.expected == fallback);
  }
}

TEST_F(LogFile, RunsWithoutALogWhenNoPlaceCanBeHad) {
  PutFile(temporary.Path() / "file");
  const fs::path name = fs::path("duskhollow-ks-tcp") / log.filename();
  const std::size_t room = kLongestPath - name.native().size() - 1;
  localData = FolderOfLength(temporary.Path(), room);
  Open({});
  Log::Close();
  EXPECT_EQ(Contents(localData / name), kHeader) << "the longest path that can be had";
  for (const fs::path& noFolder : {fs::path(), temporary.Path() / "nowhere", temporary.Path() / "file",
                                   FolderOfLength(temporary.Path(), room + 1)}) {
    SCOPED_TRACE(noFolder);
    localData = noFolder;
    localDataQueries = 0;
    Open({});
    EXPECT_EQ(localDataQueries, 1);
    Log::Write(LogLevel::Error, "nobody reads this");
    Open();  // still closed, so this one opens
    EXPECT_EQ(Contents(log), kHeader);
    Log::Close();
  }
}

TEST_F(LogFile, WritesLinesWithTimeTagAndMessageAndCutsLongOnes) {
  const std::size_t room = 1022 - (sizeof kInfo - 1);
  const std::string full(room, 'm');
  const struct {
    LogLevel level;
    std::string message, line;
  } cases[] = {
      {LogLevel::Info, "", "[INFO] "},
      {LogLevel::Warn, "-3 %", "[WARN] -3 %"},
      {LogLevel::Error, "\x80\xFF\x01", "[ERROR] \x80\xFF\x01"},
      {LogLevel::Verb, "with a line feed\n", "[VERB] with a line feed\n"},
      {static_cast<LogLevel>(7), "", "[?] "},
      {static_cast<LogLevel>(-1), "", "[?] "},
      {LogLevel::Info, full, "[INFO] " + full},
      {LogLevel::Info, full + "m", "[INFO] " + full},
      {LogLevel::Info, full + full, "[INFO] " + full},
  };
  std::string expected;
  const std::string text = Logged([&] {
    for (const auto& row : cases) {
      Log::Write(row.level, "%s", row.message.c_str());
      Log::Write(row.level, "%.5000s", row.message.c_str());  // formatted by the C library
      const std::string line = "[2024-02-29 23:05:09] " + row.line + "\n";
      expected += line + line;
    }
  });
  EXPECT_EQ(text, expected);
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

// A message by the log's own formatter, "?" where that leaves it to the C library, in as much room as `room`; and by
// the C library.
struct Formats {
  std::string plain, general;
};

[[gnu::format(printf, 2, 3)]] Formats Format(std::size_t room, const char* format, ...) {
  std::vector<char> bytes(room + 1, '.');
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  const char* const end = FormatPlain(bytes.data(), bytes.data() + room, format, again);
  EXPECT_EQ(bytes.back(), '.') << "nothing is stored beyond the room";
  Formats formats;
  formats.plain = end == nullptr ? "?" : std::string(static_cast<const char*>(bytes.data()), end);
  std::vsnprintf(bytes.data(), bytes.size(), format, arguments);
  formats.general = bytes.data();
  va_end(again);
  va_end(arguments);
  return formats;
}

TEST(PlainFormat, FormatsAsTheCLibraryDoesOrLeavesItToIt) {
  constexpr int kLowest = std::numeric_limits<int>::min();
  const char* volatile none = nullptr;  // nothing the compiler can warn of
  for (std::size_t room = 0; room < 40; ++room) {
    for (const Formats& formats :
         {Format(room, "%s", ""), Format(room, "no conversion"),
          Format(room, "%s is %d %%, not %u", "that", -3, 4000000000U),
          Format(room, "%d%d%d%u", kLowest, 0, std::numeric_limits<int>::max(), 0U), Format(room, "%%%s%%", "100")}) {
      EXPECT_EQ(formats.plain, formats.general) << room;
    }
  }
  for (const Formats& formats : {Format(99, "%5d", 1), Format(99, "%.3f", 1.0), Format(99, "a %llX", 1ULL),
                                 Format(99, "%.2s", "text"), Format(99, "%d %c", 1, 'c'), Format(99, "%s", none)}) {
    EXPECT_EQ(formats.plain, "?") << formats.general;
  }
}

TEST(PlainFormat, ReadsNothingBeyondThePageThatATextEndsIn) {
  constexpr std::size_t kPage = platform::kPageSize;
  alignas(kPage) static char pages[2 * kPage] = {};
  const auto beyond = reinterpret_cast<std::uintptr_t>(pages + kPage);
  platform::NativeProtection before;
  ASSERT_TRUE(platform::Protect(beyond, kPage, platform::Protection::NoAccess, before));
  for (char* text = pages + kPage - 1; text > pages + kPage - 40; *--text = 'x') {
    const Formats formats = Format(99, "%s", text);
    EXPECT_EQ(formats.plain, formats.general);
  }
  platform::Reprotect(beyond, kPage, before);
}

TEST_F(LogFile, NarrowsWideTextsToTheirLowBytes) {
  const struct {
    int kind;
    std::u16string text;
    std::string line;
  } cases[] = {
      {0, u"plain %s", "[VERB] plain %s"},
      {1, u"line\n", "[WARN] line\n"},
      {2, u"\u00E9\u2014\u20AC\U0001F600", "[VERB] \xE9\x14\xAC\x3D"},
      {-1, u"cut at\u0100this", "[VERB] cut at"},
      {0, std::u16string(5000, u'w'), "[VERB] " + std::string(1022 - (sizeof kInfo - 1), 'w')},
  };
  std::string expected;
  const std::string text = Logged([&] {
    for (const auto& row : cases) {
      Log::WriteWide(row.kind, row.text);
      expected += "[2024-02-29 23:05:09] " + row.line + "\n";
    }
  });
  EXPECT_EQ(text, expected);
}

TEST_F(LogFile, IsSilentBeforeOpeningAndAfterClosingAndOpensOnce) {
  Log::Write(LogLevel::Info, "too early");
  Log::WriteWide(1, u"too early");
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
  constexpr int kThreads = 4;
  constexpr int kLines = 250;
  const std::string text = Logged([] {
    std::vector<std::thread> writers;
    writers.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i) {
      writers.emplace_back([letter = static_cast<char>('a' + i)] {
        const std::string message(300, letter);
        for (int line = 0; line < kLines; ++line) {
          Log::Write(LogLevel::Info, "%s", message.c_str());
        }
      });
    }
    for (std::thread& writer : writers) {
      writer.join();
    }
  });
  std::map<std::string, int> expected;
  for (int i = 0; i < kThreads; ++i) {
    expected[kInfo + std::string(300, static_cast<char>('a' + i))] = kLines;
  }
  std::map<std::string, int> counts;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    ++counts[line];
  }
  EXPECT_EQ(counts, expected);
}

}  // namespace
