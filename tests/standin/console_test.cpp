#include "standin/duskhollow/console.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace standin {
namespace {

class Console : public testing::Test {
 protected:
  void Expect(const std::vector<std::pair<std::string_view, std::string_view>>& exchanges) {
    for (const auto& [line, answer] : exchanges) {
      EXPECT_EQ(AnswerTo(line, host), answer) << "for: " << line;
    }
  }

  static void Play(Simulation& simulation, int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      simulation.PlayFrame();
    }
  }

  Host host{ItemVariant::Tga, true};
};

TEST_F(Console, AnswersEveryLine) {
  Expect({
      {"get hp", "ok 1000"},
      {"set hp -5\r", "ok"},
      {"set scale 0.33 2 1e-9", "ok"},
      {"get scale", "ok 0.33 2 1e-09"},
      {"flag 1747975 128", "ok"},
      {"flag 1747975", "ok 128"},
      {"break hp", "ok"},
      {"", "error empty line"},
      {"GET hp", "error unknown command"},
      {"get", "error usage: get NAME"},
      {"get health", "error no such name"},
      {"set hp 1 2", "error wrong number or type of values for that name"},
      {"set scale 1 2 3x", "error wrong number or type of values for that name"},
      {"character 4294967295 65 -1 0 nan 0 0", "ok 0"},
      {"characters", "ok 0:4294967295:65:-1/0:1:0"},
      {"clear characters", "ok"},
      {"spawns hold", "ok"},
      {"break switches", "error no pointer leads to that name"},
      {"character 1 256 1 1 0 0 0", "error usage: character ID TEAM HP MAXHP X Y Z"},
      {"window 0 0 640 0", "error usage: window [X Y WIDTH HEIGHT]"},
      {"get hp", "ok -5"},
  });
  EXPECT_TRUE(AnswerTo("help", host).ends_with("ends the host, like the end of the input\nok"));
}

TEST_F(Console, ADeadPlayerRespawnsUnlessTheGameIsStill) {
  Expect({{"set hp 0", "ok"}, {"set stamina 1", "ok"}, {"character 1 6 10 10 0 0 0", "ok 0"}});
  const std::vector<std::byte> before(host.world.Bytes().begin(), host.world.Bytes().end());
  Play(host.simulation, 20);
  EXPECT_TRUE(std::ranges::equal(before, host.world.Bytes()));
  Simulation alive(host.world, false);
  Play(alive, 4);
  Expect({{"get hp", "ok 0"}, {"characters", "ok"}});
  Play(alive, 3);
  Expect({{"get hp", "ok 1000"}, {"get animation", "ok 68010"}});
  Play(alive, 3);
  Expect({{"get animation", "ok 0"}});
}

}  // namespace
}  // namespace standin
