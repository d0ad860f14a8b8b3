#include "standin/kestrune/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "effects/families.h"

namespace kestrune {
namespace {

using Words = std::vector<std::string>;

const std::vector<std::string_view> kCommands = {"send", "stop", "stopall", "state", "help", "expect"};

TEST(Completion, OffersWhatMayStandAtThePlace) {
  const struct {
    std::string_view line;
    std::size_t start;
    Words candidates;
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

TEST(Completion, ReachesEveryCodeAndArgument) {
  for (const FamilyRow& family : Families()) {
    const std::vector<std::string_view> arguments = ArgumentKeys(family);
    const std::string code(family.code);
    const Words codes = CompleteLine("send " + code, kCommands).candidates;
    EXPECT_TRUE(std::ranges::count(codes, code + (arguments.empty() ? " " : "_")) == 1) << code;
    EXPECT_EQ(CompleteLine("send " + code + "_", kCommands).candidates.size(), arguments.size()) << code;
  }
}

}  // namespace
}  // namespace kestrune
