#include "standin/duskhollow/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "standin/duskhollow/cells.h"

namespace standin {
namespace {

class Simulated : public testing::Test {
 protected:
  static void Play(Simulation& simulation, int frames) {
    for (int i = 0; i < frames; ++i) {
      simulation.PlayFrame();
    }
  }
  static bool HasPlayer() {
    const auto slot = Load<std::uint64_t>(BytesAt(image::Cells().wcm) + 0x10EF8);
    return Load<std::uint64_t>(BytesAt(slot)) != 0;
  }

  World world;
};

TEST_F(Simulated, LeavesEveryByteAloneWhenStill) {
  Simulation simulation(world, true);
  world.As<std::int32_t>("hp") = 0;
  world.As<std::int32_t>("stamina") = 1;
  const std::vector<std::byte> before(world.Bytes().begin(), world.Bytes().end());
  Play(simulation, 20 * kFramesPerSecond);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), world.Bytes().begin(), world.Bytes().end()));
}

TEST_F(Simulated, LeadsADeadPlayerThroughLoadingAndARestBackToPlay) {
  Simulation simulation(world, false);
  const auto seconds = [&](int count) { Play(simulation, count * kFramesPerSecond); };
  const auto resting = [&] { return world.As<std::int32_t>("animation") >= 68000; };
  world.AddCharacter(1, 6, 10, 10, 0, 0, 0);
  world.As<std::int32_t>("hp") = 0;
  seconds(2);
  EXPECT_TRUE(HasPlayer());
  EXPECT_EQ(world.As<std::int32_t>("hp"), 0);
  seconds(2);
  EXPECT_FALSE(HasPlayer());
  EXPECT_EQ(world.CharacterCount(), 0U);
  seconds(3);
  EXPECT_TRUE(HasPlayer());
  EXPECT_EQ(world.As<std::int32_t>("hp"), world.As<std::int32_t>("max_hp"));
  EXPECT_TRUE(resting());
  seconds(3);
  EXPECT_TRUE(HasPlayer());
  EXPECT_FALSE(resting());
}

}  // namespace
}  // namespace standin
