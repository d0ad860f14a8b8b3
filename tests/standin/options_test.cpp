#include "standin/duskhollow/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace standin {
namespace {

struct Parsed {
  bool accepted;
  Options options;
  std::string error;
};

Parsed Parse(std::vector<std::string> arguments) {
  std::vector<char*> pointers(arguments.size());
  std::ranges::transform(arguments, pointers.begin(), [](std::string& argument) { return argument.data(); });
  Parsed parsed;
  parsed.accepted = ParseOptions(pointers, parsed.options, parsed.error);
  return parsed;
}

TEST(HostOptions, SayWhatTheHostIsLike) {
  const Parsed parsed = Parse({"--still", "--window", "--library", "some/file.so", "--without", "gm,fa", "--late",
                               "wcm:250", "--late", "image:0", "--variant", "legacy"});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_TRUE(parsed.options.still);
  EXPECT_TRUE(parsed.options.window);
  EXPECT_EQ(parsed.options.library, "some/file.so");
  EXPECT_EQ(parsed.options.without, (std::vector<std::string>{"gm", "fa"}));
  ASSERT_EQ(parsed.options.late.size(), 2U);
  EXPECT_EQ(parsed.options.late[0].name, "wcm");
  EXPECT_EQ(parsed.options.late[0].milliseconds, 250U);
  EXPECT_EQ(parsed.options.variant, ItemVariant::Legacy);
  EXPECT_FALSE(parsed.options.help);
  EXPECT_TRUE(Parse({}).accepted);
  EXPECT_EQ(Parse({}).options.variant, ItemVariant::Tga);
  EXPECT_TRUE(Parse({"--help"}).options.help);
}

TEST(HostOptions, AreRefusedWithAReasonThatNamesThem) {
  const std::vector<std::string> kCases[] = {{"--fast"},           {"library"},         {"--library"},
                                             {"--library", ""},    {"--without"},       {"--without", ""},
                                             {"--late", "wcm"},    {"--late", "wcm:"},  {"--late", "wcm:-1"},
                                             {"--late", "wcm:9s"}, {"--variant", "old"}};
  for (const auto& arguments : kCases) {
    const Parsed parsed = Parse(arguments);
    EXPECT_FALSE(parsed.accepted) << testing::PrintToString(arguments);
    EXPECT_NE(parsed.error.find(arguments[0]), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace standin
