#include <gtest/gtest.h>

#include "connector/message_stream.h"
#include "connector/message_texts.h"

// The fuzzer fuzz/requests.cpp covers how bytes are split into messages. If each piece caused another scan of the whole
// buffer, this test would take many minutes.
TEST(MessageStream, TakesALargeObjectInSmallPieces) {
  const std::string object = "{\"" + std::string(64 << 20, '}') + "\"}";
  MessageStream stream;
  std::vector<std::string> messages;
  for (std::size_t start = 0; start < object.size(); start += 8192) {
    ASSERT_TRUE(messages.empty());
    messages = stream.ExtractMessages(std::string_view(object).substr(start, 8192));
  }
  EXPECT_TRUE(messages == std::vector{object});
}

TEST(MessageTexts, EscapeTheMessage) {
  constexpr std::uint32_t kId = UINT32_MAX;
  EXPECT_EQ(ResponseText(kId, 3, "a\"b\\c\nd\re\tf \x01\b\f/\x7f\xff"),
            "{\"id\":4294967295, \"status\":3,\"message\":\"a\\\"b\\\\c\\nd\\re\\tf \x01\b\f/\x7f\xff\"}");
  EXPECT_EQ(TimedResponseText(kId, 6, "\\", -1), R"({"id":4294967295, "status":6, "timeRemaining":-1,"message":"\\"})");
}
