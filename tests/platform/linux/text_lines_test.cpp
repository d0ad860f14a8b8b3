#include "platform/linux/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

std::vector<std::string> LinesOf(std::string_view text, std::size_t columns) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    lines.emplace_back(TakeLine(text, columns));
  }
  return lines;
}

TEST(TextLines, AreBrokenBetweenWordsAndAtLineFeeds) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(LinesOf("", 4), Lines{});
  EXPECT_EQ(LinesOf("abcd", 4), Lines{"abcd"});
  EXPECT_EQ(LinesOf("abcd ef", 4), (Lines{"abcd", "ef"}));
  EXPECT_EQ(LinesOf("ab cd ef", 5), (Lines{"ab cd", "ef"}));
  EXPECT_EQ(LinesOf("ab cde", 4), (Lines{"ab", "cde"}));
  EXPECT_EQ(LinesOf("abcdefghij k", 4), (Lines{"abcd", "efgh", "ij k"}));
  EXPECT_EQ(LinesOf("a\n\nb c\n", 9), (Lines{"a", "", "b c"}));
  EXPECT_EQ(LinesOf(" abcd", 4), (Lines{"", "abcd"}));
  EXPECT_EQ(LinesOf("abc", 1), (Lines{"a", "b", "c"}));
}

}  // namespace
}  // namespace platform
