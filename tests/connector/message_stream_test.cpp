#include "connector/message_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Looking at the whole buffer again with each piece would take many minutes here. By what rule messages are cut out,
// the fuzzer of requests tells.
TEST(MessageStream, TakesALargeObjectInSmallPieces) {
  constexpr std::size_t kPiece = 8192;
  const std::string object = "{\"" + std::string(64 << 20, '}') + "\"}";
  MessageStream stream;
  std::vector<std::string> messages;
  for (std::size_t start = 0; start < object.size(); start += kPiece) {
    for (const std::string_view message : stream.Extract(std::string_view(object).substr(start, kPiece))) {
      messages.emplace_back(message);
    }
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0] == object);
}

}  // namespace
