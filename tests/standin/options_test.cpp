#include "standin/duskhollow/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace standin {
namespace {

TEST(HostOptions, AreRefusedWithAReasonThatNamesThem) {
  const std::vector<std::string> kCases[] = {{"--fast"},           {"library"},         {"--library"},
                                             {"--library", ""},    {"--without"},       {"--without", ""},
                                             {"--late", "wcm"},    {"--late", "wcm:"},  {"--late", "wcm:-1"},
                                             {"--late", "wcm:9s"}, {"--variant", "old"}};
  for (std::vector<std::string> arguments : kCases) {
    std::vector<char*> pointers;
    std::ranges::transform(arguments, std::back_inserter(pointers), [](std::string& text) { return text.data(); });
    Options options;
    std::string error;
    EXPECT_FALSE(ParseOptions(pointers, options, error)) << testing::PrintToString(arguments);
    EXPECT_NE(error.find(arguments[0]), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace standin
