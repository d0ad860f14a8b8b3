#include "game/game_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/module_image.h"
#include "platform/memory.h"
#include "standin/duskhollow/image_code.h"
#include "tests/game/linked_host.h"

extern "C" std::uintptr_t duskhollow_main_module;

namespace {

namespace image = standin::image;

using GameLink = LinkedHost;

// A call's displacement changes with every build, so signatures must mask it.
TEST(Signatures, MaskTheDisplacementsOfCalls) {
  for (const image::CodeRow& row : image::CodeRows()) {
    for (std::size_t i = 0; i + 1 < row.signature.length; ++i) {
      const bool isCall = row.signature.mask[i] == 'x' && row.signature.bytes[i] == 0xE8;
      EXPECT_FALSE(isCall && row.signature.mask[i + 1] == 'x') << row.name << " at " << i;
    }
  }
}

TEST_F(GameLink, NeedsBothSignaturesAndAReadableHeader) {
  const game::HostAddress base = game::host_globals().moduleBase;
  if (base != duskhollow_main_module) {
    GTEST_SKIP() << "the main module is the executable itself";
  }
  game::ModuleRange range;
  EXPECT_TRUE(game::main_module(range));
  EXPECT_EQ(range.size, image::kImageSize);
  const struct {
    const char* what;
    std::uint32_t offset, number;
  } cases[] = {{"no DOS signature", 0, 0x5A4E},
               {"no NT signature", 0x80, 0x14550},
               {"the headers are far away", 0x3C, 0x7FFFFFFF}};
  for (const auto& [what, offset, number] : cases) {
    std::uint32_t intact = 0;
    ASSERT_TRUE(game::read_value(base + offset, intact));
    ASSERT_TRUE(game::write_code(base + offset, &number, sizeof number));
    EXPECT_FALSE(game::main_module(range)) << what;
    ASSERT_TRUE(game::write_code(base + offset, &intact, sizeof intact));
  }
  platform::NativeProtection previous;
  ASSERT_TRUE(platform::Protect(base, 1, platform::Protection::NoAccess, previous));
  game::forget_link();
  EXPECT_FALSE(game::init());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"[ERROR] game::init: failed to resolve main module"});
  ASSERT_TRUE(platform::Reprotect(base, 1, previous));
}

}  // namespace
