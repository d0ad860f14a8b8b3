#include "standin/duskhollow/console.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "standin/duskhollow/cells.h"

namespace standin {
namespace {

struct Exchange {
  std::string_view line;
  std::string_view answer;
};

class Console : public testing::Test {
 protected:
  void Expect(std::initializer_list<Exchange> exchanges) {
    for (const auto& [line, answer] : exchanges) {
      EXPECT_EQ(AnswerTo(line, host), answer) << "for: " << line;
    }
  }

  Host host{ItemVariant::Tga, true};
};

TEST_F(Console, ReadsAndWritesValuesAndFlags) {
  Expect({
      {"get hp", "ok 1000"},
      {"set hp -5\r", "ok"},
      {"  get \t hp ", "ok -5"},
      {"set scale 0.33 2 1e-9", "ok"},
      {"get scale", "ok 0.33 2 1e-09"},
      {"get proportions", "ok 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004"},
      {"flag 1747975", "ok 0"},
      {"flag 1747975 128", "ok"},
      {"flag 1747975", "ok 128"},
      {"flag 275 1", "ok"},
      {"get scene", "ok 1"},
      {"break hp", "ok"},
      {"mend hp", "ok"},
      {"load on", "ok"},
      {"load off", "ok"},
      {"speffects 1 9621", "ok"},
      {"speffects", "ok"},
      {"quit", "ok"},
  });
}

TEST_F(Console, RefusesWhatMakesNoSenseInOneLine) {
  Expect({
      {"", "error empty line"},
      {"jump", "error unknown command"},
      {"GET hp", "error unknown command"},
      {"get", "error usage: get NAME"},
      {"get health", "error no such name"},
      {"set hp", "error usage: set NAME VALUE..."},
      {"set hp 1 2", "error not as many numbers of its type as the name has"},
      {"set hp 1.5", "error not as many numbers of its type as the name has"},
      {"set voice 256", "error not as many numbers of its type as the name has"},
      {"set scale 1 2 3x", "error not as many numbers of its type as the name has"},
      {"flag -1", "error usage: flag OFFSET [VALUE]"},
      {"flag 1 256", "error usage: flag OFFSET [VALUE]"},
      {"flag 2097152", "error offset must be below 2097152"},
      {"load", "error usage: load on|off"},
      {"break switches", "error no pointer leads to that name"},
      {"mend health", "error no such name"},
      {"speffects 1 x", "error usage: speffects [ID...]"},
      {"character 1 256 1 1 0 0 0", "error usage: character ID TEAM HP MAXHP X Y Z"},
      {"character 1 6 1 1 0 0", "error usage: character ID TEAM HP MAXHP X Y Z"},
      {"clear", "error usage: clear characters"},
      {"spawns drop", "error usage: spawns [hold|take]"},
      {"calls fault", "error usage: calls [fault on|off]"},
      {"window", "error no window"},
      {"window 0 0 640 360", "error no window"},
      {"window 0 0 640 0", "error usage: window [X Y WIDTH HEIGHT]"},
      {"window 0 0 32768 360", "error usage: window [X Y WIDTH HEIGHT]"},
      {"quit now", "error usage: quit"},
  });
  EXPECT_EQ(AnswerTo("get hp", host), "ok 1000");
}

TEST_F(Console, ExplainsEveryCommandInALineAndThenSaysOk) {
  const std::string help = AnswerTo("help", host);
  EXPECT_NE(help.find("  window [X Y WIDTH HEIGHT]"), std::string::npos);
  EXPECT_TRUE(help.ends_with("\nok")) << help;
}

TEST_F(Console, TellsCharactersAndSpawns) {
  Expect({
      {"characters", "ok"},
      {"character 41010000 6 100 200 1 2 3.5", "ok 0"},
      {"character 4294967295 65 -1 0 nan 0 0", "ok 1"},
      {"characters", "ok 0:41010000:6:100/200:1:0 1:4294967295:65:-1/0:1:0"},
      {"clear characters", "ok"},
      {"characters", "ok"},
      {"spawns", "ok"},
      {"spawns hold", "ok"},
  });
  auto* block = BytesAt(host.world.SpawnBlock());
  Store(block + 0xF0, 35000000U);
  Store(block + 0x100, std::uint16_t{'c'});
  Store(block + 0x102, std::uint16_t{'3'});
  Store(block + 0xB8, -0.5F);
  Store(block + 0x44, std::uint8_t{1});
  host.simulation.PlayFrame();
  Expect({{"spawns", "ok"}, {"spawns take", "ok"}});
  host.simulation.PlayFrame();
  Expect({{"spawns", "ok 35000000:0:0:0:0:c3:0,0,-0.5"}, {"spawns", "ok"}});
}

}  // namespace
}  // namespace standin
