#include "connector/message_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTexts, EscapeOnlyWhatWouldEndOrBreakTheString) {
  EXPECT_EQ(JsonEscape("a\"b\\c\nd\re\tf"), R"(a\"b\\c\nd\re\tf)");
  const std::string others("\0\x01\b\f/\x7f\xc3\xa9\xff", 9);
  EXPECT_EQ(JsonEscape(others), others);
}

}  // namespace
