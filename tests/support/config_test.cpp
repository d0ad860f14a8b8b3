#include "support/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Returns the settings that differ from their defaults, in one line.
std::string Changes(const std::string& ini) {
  const BridgeSettings settings = ReadSettings(ini);
  return std::string(settings.logTcpMessages ? "" : "tcp off;") + (settings.logConnectionEvents ? "" : "events off;") +
         (settings.overlay ? "overlay;" : "") +
         (settings.packName == "Duskhollow" ? "" : "pack<" + settings.packName + ">;");
}

TEST(Config, ReadsIniLines) {
  const struct {
    std::string ini, changes;
  } cases[] = {
      {"", ""},
      {"Overlay = Yes", "overlay;"},
      {" \t LogTcpMessages \t= off\t \r", "tcp off;"},
      {"LogTcpMessages=off\nLogConnectionEvents=off", "tcp off;events off;"},
      {"LogTcpMessages=no\nLogTcpMessages=\nLogConnectionEvents=no\nLogConnectionEvents=bogus", ""},
      {"Overlay=0\nOverlay=1", "overlay;"},
      {"PackName=My Pack ; comment", "pack<My Pack>;"},
      {"PackName = a = b", "pack<a = b>;"},
      {"PackName=First\nPackName=Second", "pack<Second>;"},
      {" \t[Overlay=1]\nLogTcpMessages=0", "tcp off;"},
      {"[ Overlay=1\n[]PackName=x", ""},
      {"logtcpmessages=0\nLog TcpMessages=0\nOverlay\nOverlay#=1\nOverlay=#1", ""},
      {"#Overlay=1\n;Overlay=1\n  # Overlay=1", ""},
      {"PackName=A;B#C", "pack<A>;"},
      {"=1\n=\n==", ""},
      {"\xEF\xBB\xBFOverlay=1\nLogTcpMessages=0", "tcp off;"},
      {"PackName=caf\xC3\xA9 \xFF", "pack<caf\xC3\xA9 \xFF>;"},
      {"Overlay=1\0"s, ""},
  };
  for (const auto& [ini, changes] : cases) {
    EXPECT_EQ(Changes(ini), changes) << ini;
  }
}

TEST(Config, AcceptsTheWordsForOnAndOff) {
  const struct {
    const char* changes;
    std::vector<const char*> words;
  } cases[] = {
      {"overlay;", {"1", "true", "yes", "on", "TRUE", "Yes", "oN"}},
      {"tcp off;", {"0", "false", "no", "off", "FALSE", "NO", "oFF"}},
      {"", {"", "2", "10", "o n", "yess", "y", "-1", "\xC3\x94N"}},
  };
  for (const auto& [changes, words] : cases) {
    for (const char* word : words) {
      EXPECT_EQ(Changes("Overlay="s + word + "\nLogTcpMessages=" + word), changes) << word;
    }
  }
}

}  // namespace
