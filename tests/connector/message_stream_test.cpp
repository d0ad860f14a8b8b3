#include "connector/message_stream.h"

#include <gtest/gtest.h>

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
