#include "connector/message_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Scanning the whole buffer again with each piece would take many minutes here. The fuzzer of requests checks the rules
// by which messages are cut.
TEST(MessageStream, TakesALargeObjectInSmallPieces) {
  constexpr std::size_t kPiece = 8192;
  const std::string object = "{\"" + std::string(64 << 20, '}') + "\"}";
  MessageStream stream;
  std::vector<std::string> messages;
  for (std::size_t start = 0; start < object.size(); start += kPiece) {
    for (std::string& message : stream.ExtractMessages(std::string_view(object).substr(start, kPiece))) {
      messages.push_back(std::move(message));
    }
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0] == object);
}

}  // namespace
