#include <gtest/gtest.h>

#include <string_view>

#include "standin/duskhollow/console.h"

namespace standin {
namespace {

TEST(Respawn, ADeadPlayerComesBackAfterALoadingScreenUnlessTheGameIsStill) {
  const struct {
    int seconds;  // played before the line
    std::string_view line;
    std::string_view answer;
    std::string_view answerOfStillGame;
  } cases[] = {
      {0, "set hp 0", "ok", "ok"},
      {0, "character 1 6 10 10 0 0 0", "ok 0", "ok 0"},
      {4, "characters", "ok", "ok 0:1:6:10/10:1:0"},
      {0, "get hp", "ok 0", "ok 0"},
      {3, "get hp", "ok 1000", "ok 0"},
      {0, "get animation", "ok 68010", "ok 0"},
      {3, "get animation", "ok 0", "ok 0"},
  };
  for (const bool isStill : {false, true}) {
    Host host(ItemVariant::Tga, isStill);
    for (const auto& [seconds, line, answer, answerOfStillGame] : cases) {
      for (int frame = 0; frame < seconds * kFramesPerSecond; ++frame) {
        host.simulation.PlayFrame();
      }
      EXPECT_EQ(AnswerTo(line, host), isStill ? answerOfStillGame : answer) << seconds << " s, then " << line;
    }
  }
}

}  // namespace
}  // namespace standin
