#include "standin/kestrune/completion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

const std::vector<std::string_view> kCommands = {"send", "stop", "stopall", "state", "help", "expect"};

TEST(Completion, OffersWhatMayStandAtThePlace) {
  const struct {
    std::string_view line;
    std::size_t start;
    std::vector<std::string> candidates;
  } cases[] = {
      {"st", 0, {"stop ", "stopall ", "state "}},
      {"x", 0, {}},
      {"send gian", 5, {"giant ", "gianthead "}},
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
    SCOPED_TRACE(line);
    const Completion completion = CompleteLine(line, kCommands);
    EXPECT_EQ(completion.candidates, candidates);
    EXPECT_EQ(completion.start, start);
  }
}

}  // namespace
}  // namespace kestrune
