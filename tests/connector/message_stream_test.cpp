#include "connector/message_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/connector/plain_stream.h"

namespace {

using Messages = std::vector<std::string>;

Messages Extract(MessageStream& stream, std::string_view received) {
  const auto messages = stream.Extract(received);
  return {messages.begin(), messages.end()};
}

TEST(MessageStream, FollowsThePlainRuleAtEveryCut) {
  constexpr std::string_view kAlphabet("{}{}\"\"\\\\\0a", 10);
  std::mt19937 random(20240229);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 40, 'a');
    for (char& byte : bytes) {
      byte = kAlphabet[random() % kAlphabet.size()];
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      MessageStream stream;
      PlainStream plain;
      for (const std::string& piece : {bytes.substr(0, cut), bytes.substr(cut)}) {
        ASSERT_EQ(Extract(stream, piece), plain.Extract(piece)) << "cut at " << cut;
      }
    }
    MessageStream stream;
    PlainStream plain;
    for (const char byte : bytes) {
      ASSERT_EQ(Extract(stream, {&byte, 1}), plain.Extract({&byte, 1})) << "byte by byte";
    }
  }
}

// Looking at the whole buffer again with each piece would take many minutes here.
TEST(MessageStream, TakesALargeObjectInSmallPieces) {
  constexpr std::size_t kPiece = 8192;
  const std::string object = "{\"" + std::string(64 << 20, '}') + "\"}";
  MessageStream stream;
  Messages messages;
  for (std::size_t start = 0; start < object.size(); start += kPiece) {
    for (const std::string_view message : stream.Extract(std::string_view(object).substr(start, kPiece))) {
      messages.emplace_back(message);
    }
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0] == object);
}

}  // namespace
