#include "standin/kestrune/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "standin/kestrune/lines.h"

namespace kestrune {
namespace {

TEST(Completion, OffersTheWordsThatFitThePosition) {
  const Choices choices{{"send", "stop", "stopall", "state", "help", "expect"}, {"giant", "skin_teal"}};
  const struct {
    std::string_view line;
    std::vector<std::string> candidates;
  } cases[] = {
      {"st", {"stop ", "stopall ", "state "}},
      {"stop ", {"giant ", "skin_teal "}},
      {"  stop\tgianth", {"gianthead "}},
      {"send ski", {"skin_"}},
      {"send skin_te", {"skin_teal "}},
      {"send giant duration=5 ", {"duration=", "quantity=", "viewer=", "id="}},
      {"help hel", {"help "}},
      {"expect id=3 status=F", {"status=Failure ", "status=Finished "}},
      {"expect state=Sa", {"state=SafeArea "}},
      {"send giant viewer=\"A ", {}},
  };
  for (const auto& [line, candidates] : cases) {
    const Completion completion = CompleteLine(line, choices);
    EXPECT_EQ(completion.candidates, candidates) << line;
    EXPECT_EQ(completion.start, line.find_last_of(" \t") + 1) << line;
  }
}

// No input may put a control character or a line break into the output.
TEST(Lines, ContainOnlyPrintableCharacters) {
  EXPECT_EQ(Printable("\x1b[2J \xc2\x9b \xc3\xa9 \x7f\n"), "\\x1B[2J \\xC2\\x9B \xc3\xa9 \\x7F\\x0A");
  for (int value = 0; value < 256; ++value) {
    for (const std::string before : {"", "a", "\xC2", "\xE2\x80", "\x1b["}) {
      const std::string text = before + static_cast<char>(value);
      for (const Line& line : {LineOf(ReadMessage(text), text), LineOf(Answer{7, 1, text, 5}, text),
                               LineOf(Disconnected{text}, text), LineOf(Request{.code = text, .viewer = text})}) {
        EXPECT_EQ(Printable(line.text), line.text);
        EXPECT_TRUE(std::ranges::all_of(JsonText(line.json), [](char byte) { return byte >= ' ' && byte <= '~'; }));
      }
    }
  }
}

}  // namespace
}  // namespace kestrune
