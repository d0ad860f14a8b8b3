#include "connector/message_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

using Messages = std::vector<std::string>;

// The rule in its plainest words: everything is looked at anew with each piece.
class PlainStream {
 public:
  Messages Extract(std::string_view received) {
    Messages messages;
    buffer += received;
    for (std::size_t end; (end = buffer.find('\0')) != std::string::npos; buffer.erase(0, end + 1)) {
      if (end > 0) {
        messages.push_back(buffer.substr(0, end));
      }
    }
    for (std::size_t brace; (brace = buffer.find('{')) != std::string::npos;) {
      buffer.erase(0, brace);
      const std::size_t size = ObjectSize();
      if (size == 0) {
        break;
      }
      messages.push_back(buffer.substr(0, size));
      buffer.erase(0, size);
    }
    return messages;
  }

 private:
  bool IsEscaped(std::size_t position) const {
    std::size_t backslashes = 0;
    while (backslashes < position && buffer[position - backslashes - 1] == '\\') {
      ++backslashes;
    }
    return backslashes % 2 == 1;
  }

  // 0 when the object is incomplete.
  std::size_t ObjectSize() const {
    int depth = 0;
    bool insideString = false;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      if (buffer[i] == '"' && !IsEscaped(i)) {
        insideString = !insideString;
      }
      if (insideString) {
        continue;
      }
      if (buffer[i] == '{') {
        ++depth;
      }
      if (buffer[i] == '}' && --depth == 0) {
        return i + 1;
      }
    }
    return 0;
  }

  std::string buffer;
};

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
