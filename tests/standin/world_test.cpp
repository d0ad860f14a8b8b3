#include "standin/duskhollow/world.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/duskhollow/cells.h"

namespace standin {
namespace {

TEST(World, KeepsWhatIsSet) {
  World world;
  // All are set before any is read: of two that shared a byte, one would show the other's.
  std::vector<std::pair<std::string_view, std::vector<std::string>>> expected;
  for (const std::string_view name : world.Names()) {
    std::vector<std::string> values = *world.Get(name);
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = std::to_string(expected.size() * 5 + i + 1);
    }
    EXPECT_TRUE(world.Set(name, values)) << name;
    expected.emplace_back(name, values);
  }
  for (const auto& [name, values] : expected) {
    EXPECT_EQ(world.Get(name), values) << name;
  }
}

TEST(World, HasNoPlayerWhileLoadingEvenWhenItsPointerIsMendedMeanwhile) {
  World world;
  const auto player = [] {
    return Load<std::uint64_t>(BytesAt(Load<std::uint64_t>(BytesAt(image::Cells().wcm) + 0x10EF8)));
  };
  const std::uint64_t before = player();
  world.SetLoading(true);
  EXPECT_EQ(player(), 0U);
  ASSERT_TRUE(world.Break("draw_flag"));
  ASSERT_TRUE(world.Mend("draw_flag"));
  EXPECT_EQ(player(), 0U);
  world.SetLoading(false);
  EXPECT_EQ(player(), before);
}

}  // namespace
}  // namespace standin
