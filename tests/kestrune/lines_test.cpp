#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "standin/kestrune/lines.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {
namespace {

// True when neither a terminal nor a reader of lines takes anything in `line` for more than text.
bool IsOneHarmlessLine(const std::string& line) {
  unsigned char before = 0;
  for (const char next : line) {
    const auto byte = static_cast<unsigned char>(next);
    if (byte < 0x20 || byte == 0x7F || (before == 0xC2 && byte < 0xA0)) {
      return false;
    }
    before = byte;
  }
  return true;
}

bool IsPlainAscii(const std::string& line) {
  return std::ranges::all_of(line, [](char byte) { return byte >= 0x20 && byte < 0x7F; });
}

TEST(Lines, HoldNoByteThatDoesMoreThanShow) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    for (const std::string& text : {std::string(1, byte), std::string("a") + byte + "b", std::string("\xC2") + byte,
                                    std::string("\xE2\x80") + byte, std::string("\x1b[") + byte}) {
      const std::vector<Event> events{ReadMessage(text),
                                      ReadMessage(R"({"id":7,"status":1,"message":")" + text + "\"}"),
                                      Disconnected{text}, Answer{7, 1, text, 5}, Unreadable{text}};
      for (const Event& event : events) {
        EXPECT_TRUE(IsOneHarmlessLine(LineOf(event, text).text)) << value << ", event " << event.index();
        EXPECT_TRUE(IsPlainAscii(JsonText(LineOf(event, text).json))) << value << ", event " << event.index();
      }
      const Request request{.id = 1, .code = text, .viewer = text};
      EXPECT_TRUE(IsOneHarmlessLine(LineOf(request).text)) << value;
      EXPECT_TRUE(IsPlainAscii(JsonText(LineOf(request).json))) << value;
    }
  }
}

}  // namespace
}  // namespace kestrune
