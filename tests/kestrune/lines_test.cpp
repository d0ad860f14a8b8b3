#include "standin/kestrune/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kestrune {
namespace {

// Neither a terminal nor a reader of lines may take anything in them for more than text.
void ExpectHarmless(const Line& line) {
  EXPECT_EQ(Printable(line.text), line.text);
  EXPECT_TRUE(std::ranges::all_of(JsonText(line.json), [](char byte) { return byte >= 0x20 && byte < 0x7F; }));
}

TEST(Lines, HoldNoByteThatDoesMoreThanShow) {
  EXPECT_EQ(Printable("\x1b[2J \xc2\x9b \xc3\xa9 \x7f\n"), "\\x1B[2J \\xC2\\x9B \xc3\xa9 \\x7F\\x0A");
  for (int value = 0; value < 256; ++value) {
    for (const std::string before : {"", "a", "\xC2", "\xE2\x80", "\x1b["}) {
      const std::string text = before + static_cast<char>(value);
      for (const Event& event : {ReadMessage(R"({"id":7,"status":1,"message":")" + text + "\"}"),
                                 Event(Disconnected{text}), Event(Answer{7, 1, text, 5}), Event(Unreadable{text})}) {
        ExpectHarmless(LineOf(event, text));
      }
      ExpectHarmless(LineOf(Request{.id = 1, .code = text, .viewer = text}));
    }
  }
}

}  // namespace
}  // namespace kestrune
