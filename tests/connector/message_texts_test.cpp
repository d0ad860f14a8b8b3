#include "connector/message_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTexts, EscapeOnlyWhatWouldEndOrBreakTheString) {
  EXPECT_EQ(JsonEscape("a\"b\\c\nd\re\tf"), R"(a\"b\\c\nd\re\tf)");
  const std::string others("\0\x01\b\f/\x7f\xc3\xa9\xff", 9);
  EXPECT_EQ(JsonEscape(others), others);
}

TEST(MessageTexts, HaveTheirBlanksWhereTheAppExpectsThem) {
  EXPECT_EQ(ResponseText(4294967295, 1, "a \"b\"\n"), R"({"id":4294967295, "status":1,"message":"a \"b\"\n"})");
  EXPECT_EQ(TimedResponseText(5, 6, "\\", -1), R"({"id":5, "status":6, "timeRemaining":-1,"message":"\\"})");
  EXPECT_EQ(GameUpdateText(4294967295, -13), R"({"id":4294967295,"type":253,"state":-13})");
  EXPECT_EQ(EchoReplyText(4294967295), R"({"id":4294967295,"type":241,"status":0})");
}

}  // namespace
