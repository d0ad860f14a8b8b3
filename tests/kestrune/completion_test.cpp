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
    std::size_t start;
    std::vector<std::string> candidates;
  } cases[] = {
      {"st", 0, {"stop ", "stopall ", "state "}},
      {"x", 0, {}},
      {"send gian", 5, {"giant ", "gianthead "}},
      {"stop ", 5, {"giant ", "skin_teal "}},
      {"  stop\tgianth", 7, {"gianthead "}},
      {"send ski", 5, {"skin_"}},
      {"send skin_te", 5, {"skin_teal "}},
      {"send nothing_", 5, {}},
      {"send giant duration=5 ", 22, {"duration=", "quantity=", "viewer=", "id="}},
      {"stop giant d", 11, {}},
      {"help hel", 5, {"help "}},
      {"state ", 6, {}},
      {"expect id=3 status=F", 12, {"status=Failure ", "status=Finished "}},
      {"expect state=Sa", 7, {"state=SafeArea "}},
      {"expect wi", 7, {"within="}},
      {"send giant viewer=\"A ", 21, {}},
  };
  for (const auto& [line, start, candidates] : cases) {
    const Completion completion = CompleteLine(line, choices);
    EXPECT_EQ(completion.candidates, candidates) << line;
    EXPECT_EQ(completion.start, start) << line;
  }
}

TEST(CodeHint, NamesTheNearestCodeOrTheArguments) {
  const struct {
    std::string_view code;
    std::string_view hint;
  } cases[] = {
      {"giant", ""},
      {"gian", "did you mean giant?"},
      {"ginat", "did you mean giant?"},
      {"skni_teal", "did you mean skin_teal?"},
      {"skin_gren", "did you mean skin_green?"},
      {"skin_green", ""},
      {"weapl_dagger_3", ""},
      {"skin", "skin needs an argument: green, blue, red, pink, purple, orange, yellow, teal, ..."},
      {"skin_nothing", ""},
      {"teapot", ""},
      {"stopall", ""},
      {"", ""},
  };
  for (const auto& [code, hint] : cases) {
    EXPECT_EQ(CodeHint(code), hint) << code;
  }
}

}  // namespace
}  // namespace kestrune
