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
    std::ptrdiff_t at;  // what differs from a good header
    std::uint32_t number;
    bool found;
  } cases[] = {
      {"nothing", 0x3C, 0x80, true},
      {"the headers are in front of the base", 0x3C, 0xFFFFFF00, true},
      {"the headers are far away", 0x3C, 0x7FFFFFFF, false},
      {"no DOS signature", 0, 0x5A4E, false},
      {"no NT signature", 0x80, 0x14550, false},
  };
  for (const auto& [what, at, number, found] : cases) {
    for (const std::ptrdiff_t headers : {0x80, -0x100}) {
      put(headers, 0x4550);
      put(headers + 0x50, 0x123456);
    }
    put(0, 0x5A4D);
    put(0x3C, 0x80);
    put(at, number);
    game::ModuleRange range{1, 2};
    EXPECT_EQ(game::main_module(range), found) << what;
    EXPECT_EQ(range.base, found ? duskhollow_main_module : 1) << what;
    EXPECT_EQ(range.size, found ? 0x123456U : 2U) << what;
  }
  pages.SetProtection(0, platform::Protection::NoAccess);
  game::ModuleRange range;
  EXPECT_FALSE(game::main_module(range));
  duskhollow_main_module = 0;
}

}  // namespace
