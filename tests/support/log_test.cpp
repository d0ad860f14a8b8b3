#include "support/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include "tests/fakes/clock.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kHeader[] = "[2024-02-29 23:05:09] [INFO] duskhollow-ks-tcp version 1.0.0\n";
constexpr char kInfo[] = "[2024-02-29 23:05:09] [INFO] ";
constexpr std::size_t kMaxPathLength = 259;  // in the path's native characters, without the terminating NUL

fs::path localData;

std::string Contents(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

class LogFile : public testing::Test {
 protected:
  LogFile() { localData.clear(); }
  ~LogFile() override { Log::Close(); }

  void Open(const fs::path& libraryFile) {
    Log::OpenIn(libraryFile, []() noexcept -> platform::Path { return localData; });
  }

  // Opens the log, calls `write` and closes the log. Returns the lines after the header.
  template <class Write>
  std::string Logged(Write write) {
    Open(library);
    write();
    Log::Close();
    const std::string text = Contents(log);
    EXPECT_TRUE(text.starts_with(kHeader)) << text;
    return text.substr(std::min(text.size(), sizeof kHeader - 1));
  }

  // Returns a path of exactly `units` native characters.
  fs::path OfLength(std::size_t units) const {
    return temporary.Path() / std::string(units - temporary.Path().native().size() - 1, 'x');
  }

  const TemporaryFolder temporary;
  const fs::path name = "duskhollow_ks_tcp.log";
  const fs::path library = temporary.Path() / "bridge.dll";
  const fs::path log = temporary.Path() / name;
  const fs::path previous = temporary.Path() / "duskhollow_ks_tcp.log.prev";
};

TEST_F(LogFile, KeepsOneOlderRun) {
  for (const char* run : {"one", "two", "three"}) {
    EXPECT_EQ(Logged([run] { Log::Write(LogLevel::Info, "run %s", run); }), std::string(kInfo) + "run " + run + "\n");
  }
  EXPECT_EQ(Contents(previous), std::string(kHeader) + kInfo + "run two\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(temporary.Path()), {}), 2) << "the run before them is dropped";

  fs::remove(log);
  EXPECT_EQ(Logged([] {}), "");
  EXPECT_FALSE(fs::exists(previous)) << "there was no last run to keep";

  fs::create_directories(previous / "kept");  // a file can't replace a folder
  EXPECT_EQ(Logged([] {}), "");
}

TEST_F(LogFile, IsBesideTheLibraryOrInTheUsersFolder) {
  const fs::path nowhere = temporary.Path() / "nowhere";
  const fs::path local = temporary.Path() / "local";
  const fs::path fallbackName = fs::path("duskhollow-ks-tcp") / name;
  const fs::path longest = OfLength(kMaxPathLength - name.native().size() - 1);
  const fs::path tooLong = OfLength(kMaxPathLength - name.native().size());
  const fs::path tooLongLocal = OfLength(kMaxPathLength - fallbackName.native().size());
  for (const fs::path& folder : {local, longest, tooLong, tooLongLocal}) {
    fs::create_directory(folder);
  }
  const struct {
    const char* what;
    fs::path library, localData, expected;
  } cases[] = {
      {"library unknown", {}, local, local / fallbackName},
      {"no folder in the library's path", "bridge.dll", local, local / fallbackName},
      {"missing folder", nowhere / "bridge.dll", local, local / fallbackName},
      {"longest log path", longest / "b.dll", local, longest / name},
      {"log path one too long", tooLong / "b.dll", local, local / fallbackName},
      {"longest library path", OfLength(kMaxPathLength), local, log},
      {"library path one too long", OfLength(kMaxPathLength + 1), local, local / fallbackName},
      {"log path one too long there too", {}, tooLongLocal, {}},
      {"no user's folder", {}, {}, {}},
      {"missing user's folder", {}, nowhere, {}},
  };
  for (const auto& row : cases) {
    localData = row.localData;
    Open(row.library);
    Log::Close();
    EXPECT_EQ(Contents(row.expected), row.expected.empty() ? "" : kHeader) << row.what;
    fs::remove(row.expected);
    for (const auto& left : fs::recursive_directory_iterator(temporary.Path())) {
      EXPECT_TRUE(left.is_directory()) << row.what << ": " << left;
    }
  }
}

TEST_F(LogFile, WritesStampedLinesInPrintfFormats) {
  const std::string text = Logged([] {
    Log::Write(LogLevel::Info, "%s %d %u %% %5d %.3f %llX %.2s %c", "that", std::numeric_limits<int>::min(),
               4000000000U, 7, 0.5, 0x123456789ABCDEFULL, "cut", '!');
    Log::WriteWide(LogKind::Connection, std::u16string(5000, u'm'));
    Log::WriteWide(LogKind::Traffic, u"cut at\u0100this");
    for (const unsigned second : {10U, 9U}) {
      fake_clock::localSecond = second;
      Log::Write(LogLevel::Warn, "now");
    }
  });
  EXPECT_EQ(text, std::string(kInfo) + "that -2147483648 4000000000 %     7 0.500 123456789ABCDEF cu !\n" +
                      ("[2024-02-29 23:05:09] [WARN] " + std::string(5000, 'm')).substr(0, 1022) +
                      "\n[2024-02-29 23:05:09] [VERB] cut at\n" +
                      "[2024-02-29 23:05:10] [WARN] now\n[2024-02-29 23:05:09] [WARN] now\n");
}

TEST_F(LogFile, OpensOnce) {
  const auto openAgain = [this] {
    Open(temporary.Path() / "other" / "bridge.dll");
    Log::Write(LogLevel::Info, "in the first file");
  };
  EXPECT_EQ(Logged(openAgain), std::string(kInfo) + "in the first file\n");
}

TEST_F(LogFile, CloseDoesNotWaitForAnotherThread) {
  localData = temporary.Path();
  Log::OpenIn({}, []() noexcept -> platform::Path {
    std::thread(&Log::Close).join();  // OpenIn waits for Close here, so Close must not wait for OpenIn
    return localData;
  });
  Log::Write(LogLevel::Info, "still open");
  Log::Close();
  EXPECT_EQ(Contents(localData / "duskhollow-ks-tcp" / name), std::string(kHeader) + kInfo + "still open\n");
}

}  // namespace
