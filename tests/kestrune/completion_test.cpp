#include "standin/kestrune/completion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "standin/kestrune/code_hint.h"

namespace kestrune {
namespace {

TEST(Completion, OffersWhatMayStandAtThePlace) {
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

TEST(CodeHint, NamesTheNearestCodeOrTheArguments) {
  const std::string_view cases[][2] = {
      {"giant", ""},
      {"ginat", "did you mean giant?"},
      {"skni_teal", "did you mean skin_teal?"},
      {"skin_gren", "did you mean skin_green?"},
      {"skin", "skin needs an argument: green, blue, red, pink, purple, orange, yellow, teal, ..."},
      {"teapot", ""},
      {"", ""},
  };
  for (const auto& [code, hint] : cases) {
    EXPECT_EQ(CodeHint(code), hint) << code;
  }
}

}  // namespace
}  // namespace kestrune
