#include "support/config.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {

using namespace std::string_literals;

// The settings that differ from their defaults, in one line.
std::string Changes(const std::string& ini) {
  const BridgeSettings settings = ReadSettings(ini);
  std::string changes;
  changes += settings.logTcpMessages ? "" : "tcp off;";
  changes += settings.logConnectionEvents ? "" : "events off;";
  changes += settings.overlay ? "overlay;" : "";
  changes += settings.packName == "Duskhollow" ? "" : "pack<" + settings.packName + ">;";
  return changes;
}

TEST(Config, ReadsIniLines) {
  const struct {
    std::string ini;
    std::string changes;
  } cases[] = {
      {"", ""},
      {"Overlay = Yes", "overlay;"},
      {"Overlay=enabled", ""},
      {"LogTcpMessages=maybe", ""},
      {"LogTcpMessages=off", "tcp off;"},
      {"LogConnectionEvents=off", "events off;"},
      {"Overlay=true\nOverlay=bogus", ""},
      {"LogTcpMessages=no\nLogTcpMessages=", ""},
      {"LogTcpMessages=no\nLogTcpMessages=bogus", ""},
      {"Overlay=0\nOverlay=1", "overlay;"},
      {"PackName=My Pack ; comment", "pack<My Pack>;"},
      {"PackName=", ""},
      {"PackName=First\nPackName=", "pack<First>;"},
      {"PackName=First\nPackName=Second", "pack<Second>;"},
      {"[Settings]\nOverlay=1", "overlay;"},
      {" \t[Overlay=1]\nLogTcpMessages=0", "tcp off;"},
      {"[ Overlay=1\n[]PackName=x", ""},
      {"logtcpmessages=0", ""},
      {"LogTcpMessages =0", "tcp off;"},
      {"Log TcpMessages=0", ""},
      {"#Overlay=1\n;Overlay=1\n  # Overlay=1", ""},
      {"Overlay#=1", ""},
      {"Overlay=#1", ""},
      {"PackName=A#B", "pack<A>;"},
      {"PackName=A;B#C", "pack<A>;"},
      {"Overlay", ""},
      {"=1\n=\n==", ""},
      {"PackName=a=b", "pack<a=b>;"},
      {"PackName==", "pack<=>;"},
      {"\xEF\xBB\xBFOverlay=1\nLogTcpMessages=0", "tcp off;"},
      {"LogTcpMessages=0\nOverlay=1", "tcp off;overlay;"},
      {"LogTcpMessages=0\r\nPackName= Big \r\nOverlay=1\r\n", "tcp off;overlay;pack<Big>;"},
      {"\n\n \n\t\n\v\f\nOverlay=1\n\n", "overlay;"},
      {"\v\f\t Overlay\v=\f on\t", "overlay;"},
      {"PackName=caf\xC3\xA9 \xFF", "pack<caf\xC3\xA9 \xFF>;"},
      {"Overlay=1\0"s, ""},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(Changes(row.ini), row.changes) << row.ini;
  }
}

TEST(Config, KnowsTheWordsForOnAndOff) {
  for (const char* word : {"1", "true", "yes", "on", "TRUE", "Yes", "oN"}) {
    EXPECT_EQ(Changes(std::string("Overlay=") + word), "overlay;") << word;
    EXPECT_EQ(Changes(std::string("LogTcpMessages=") + word), "") << word;
  }
  for (const char* word : {"0", "false", "no", "off", "False", "NO", "oFF"}) {
    EXPECT_EQ(Changes(std::string("Overlay=") + word), "") << word;
    EXPECT_EQ(Changes(std::string("LogTcpMessages=") + word), "tcp off;") << word;
  }
  for (const char* word : {"", "2", "10", "o n", "yess", "y", "-1", "\xC3\x94N"}) {
    EXPECT_EQ(Changes(std::string("Overlay=") + word), "") << word;
    EXPECT_EQ(Changes(std::string("LogTcpMessages=") + word), "") << word;
  }
}

TEST(Config, SurvivesAnyBytes) {
  const std::string pieces[] = {"PackName", "Overlay", "=", "[", "]", "#", ";", "\n", "\r\n", " ", "\t", "on", "0"};
  std::mt19937 random(20240229);
  for (int round = 0; round < 5000; ++round) {
    std::string ini;
    while (random() % 40 != 0) {
      const auto pick = random() % (2 * std::size(pieces));
      ini += pick < std::size(pieces) ? pieces[pick] : std::string(1, static_cast<char>(random()));
    }
    const std::string packName = ReadSettings(ini).packName;
    ASSERT_FALSE(packName.empty()) << ini;
    ASSERT_EQ(packName.find_first_of("#;\n"), std::string::npos) << ini;
    const std::string ends = {packName.front(), packName.back()};
    ASSERT_EQ(ends.find_first_of(" \t\r\v\f"), std::string::npos) << ini;
  }
}

}  // namespace
