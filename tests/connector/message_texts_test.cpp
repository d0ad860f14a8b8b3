#include "connector/message_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::uint32_t kHighestId = std::numeric_limits<std::uint32_t>::max();

TEST(MessageTexts, EscapeOnlyWhatWouldEndOrBreakTheString) {
  EXPECT_EQ(JsonEscape("a\"b\\c\nd\re\tf"), R"(a\"b\\c\nd\re\tf)");
  const std::string others("\0\x01\b\f/\x7f\xc3\xa9\xff", 9);
  EXPECT_EQ(JsonEscape(others), others);
}

TEST(MessageTexts, HaveTheirBlanksWhereTheAppExpectsThem) {
  EXPECT_EQ(ResponseText(17, 3, "effect could not be applied"),
            R"({"id":17, "status":3,"message":"effect could not be applied"})");
  EXPECT_EQ(ResponseText(kHighestId, 0, ""), R"({"id":4294967295, "status":0})");
  EXPECT_EQ(ResponseText(1, 1, "a \"b\"\n"), R"({"id":1, "status":1,"message":"a \"b\"\n"})");
  EXPECT_EQ(TimedResponseText(5, 0, "", 30000), R"({"id":5, "status":0, "timeRemaining":30000})");
  EXPECT_EQ(TimedResponseText(5, 6, "\\", -1), R"({"id":5, "status":6, "timeRemaining":-1,"message":"\\"})");
  EXPECT_EQ(GameUpdateText(0, -13), R"({"id":0,"type":253,"state":-13})");
  EXPECT_EQ(GameUpdateText(kHighestId, 1), R"({"id":4294967295,"type":253,"state":1})");
  EXPECT_EQ(EchoReplyText(kHighestId), R"({"id":4294967295,"type":241,"status":0})");
}

}  // namespace
