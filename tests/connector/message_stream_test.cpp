#include "connector/message_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/connector/plain_stream.h"

namespace {

using namespace std::string_literals;

using Messages = std::vector<std::string>;

Messages Extract(MessageStream& stream, std::string_view received) {
  const auto messages = stream.Extract(received);
  return {messages.begin(), messages.end()};
}

std::string RandomBytes(std::mt19937& random) {
  constexpr std::string_view kAlphabet("{}{}\"\"\\\\\0a", 10);
  std::string bytes(random() % 24, 'a');
  for (char& byte : bytes) {
    byte = kAlphabet[random() % kAlphabet.size()];
  }
  return bytes;
}

TEST(MessageStream, CutsAtZerosAndAtTheEndsOfObjects) {
  struct {
    const char* what;
    Messages pieces;
    std::vector<Messages> expected;  // for each piece
  } const cases[] = {
      {"two ended requests in one piece", {"{1}\0{2}\0"s}, {{"{1}", "{2}"}}},
      {"a request over two pieces", {R"({"id")", ":1}\0"s}, {{}, {R"({"id":1})"}}},
      {"an object is there before its 0 byte", {"{1}", "\0"s, "{2}\0"s}, {{"{1}"}, {}, {"{2}"}}},
      {"ended ones come first", {"{1}{2}\0{3}{4}"s}, {{"{1}{2}", "{3}", "{4}"}}},
      {"no braces are asked for before a 0 byte", {"hello\0"s}, {{"hello"}}},
      {"what precedes an object is dropped", {"junk", " {1}", "{2"}, {{}, {"{1}"}, {}}},
      {"also ahead of an object that a 0 byte cuts off", {"junk{1", "\0"s}, {{}, {"{1"}}},
      {"what follows an object stays", {"{1},", "x\0"s}, {{"{1}"}, {",x"}}},
      {"braces in a string", {R"({"}{":{}})"}, {{R"({"}{":{}})"}}},
      {"an escaped quote ends no string", {R"({"\"}"})"}, {{R"({"\"}"})"}}},
      {"a quote behind two backslashes does", {R"({"\\"}"})"}, {{R"({"\\"})"}}},
      {"a string that a 0 byte cuts off", {"{\"\0{1}"s}, {{"{\"", "{1}"}}},
      {"a backslash that a 0 byte cuts off", {"{\\\0{\"}\"}"s}, {{"{\\", "{\"}\"}"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageStream stream;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(Extract(stream, c.pieces[i]), c.expected[i]);
    }
  }
}

TEST(MessageStream, FollowsThePlainRuleAtEveryCut) {
  std::mt19937 random(20240229);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = RandomBytes(random);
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
