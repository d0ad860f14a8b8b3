#include "game/module_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory.h"
#include "tests/platform/system.h"

extern "C" std::uintptr_t duskhollow_main_module;

namespace {

TEST(ModuleImage, NeedsBothSignaturesAndAReadableHeader) {
  const Pages pages(1);
  unsigned char* const header = pages.At(0) + 0x200;
  const auto put = [header](std::ptrdiff_t offset, auto value) { std::memcpy(header + offset, &value, sizeof value); };
  duskhollow_main_module = reinterpret_cast<std::uintptr_t>(header);
  if (platform::MainModule() != duskhollow_main_module) {
    GTEST_SKIP() << "the main module is the executable itself";
  }
  const struct {
    const char* what;
    std::uint16_t dos;
    std::int32_t ntOffset;
    std::uint32_t nt;
    bool found;
  } cases[] = {
      {"a header like any other", 0x5A4D, 0x80, 0x4550, true},
      {"headers in front of the base", 0x5A4D, -0x100, 0x4550, true},
      {"no DOS signature", 0x5A4E, 0x80, 0x4550, false},
      {"no NT signature", 0x5A4D, 0x80, 0x14550, false},
      {"headers far away", 0x5A4D, 0x7FFFFFFF, 0x4550, false},
  };
  for (const auto& c : cases) {
    put(0, c.dos);
    put(0x3C, c.ntOffset);
    if (c.ntOffset <= 0x80) {
      put(c.ntOffset, c.nt);
      put(c.ntOffset + 0x50, std::uint32_t{0x123456});
    }
    game::ModuleRange range{1, 2};
    EXPECT_EQ(game::main_module(range), c.found) << c.what;
    EXPECT_EQ(range.base, c.found ? duskhollow_main_module : 1) << c.what;
    EXPECT_EQ(range.size, c.found ? 0x123456U : 2U) << c.what;
  }
  pages.SetProtection(0, platform::Protection::NoAccess);
  game::ModuleRange range;
  EXPECT_FALSE(game::main_module(range));
  duskhollow_main_module = 0;
  EXPECT_FALSE(game::main_module(range));
}

}  // namespace
