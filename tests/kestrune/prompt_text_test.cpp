#include "standin/kestrune/prompt_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestrune {
namespace {

TEST(PromptText, ShowsThePartAroundTheCursor) {
  const std::string before = "\r\x1b[Kkestrune> ";
  const struct {
    std::string_view line;
    std::size_t cursor;
    std::size_t columns;
    std::string shown;
  } cases[] = {
      {"", 0, 80, ""},
      {"state", 5, 80, "state"},
      {"state", 1, 80, "state\x1b[4D"},
      {"abcdef", 6, 15, "cdef"},
      {"abcdef", 0, 15, "abcd\x1b[4D"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 10, 14, "\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"abcdef", 3, 1, "c"},
  };
  for (const auto& [line, cursor, columns, shown] : cases) {
    EXPECT_EQ(PromptText(line, cursor, columns), before + shown) << line << " " << cursor;
  }
}

TEST(PromptText, PutsChoicesIntoRows) {
  EXPECT_EQ(ChoicesText({"a", "bbb", "cc"}, 10), "a    bbb  \ncc   ");
  EXPECT_EQ(ChoicesText(std::vector<std::string>(30, "word"), 3).substr(11 * 7), "word  \n... and 18 more");
}

}  // namespace
}  // namespace kestrune
