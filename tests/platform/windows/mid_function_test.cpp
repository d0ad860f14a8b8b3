#include <gtest/gtest.h>
#include <windows.h>

#include <array>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/platform/system.h"

namespace {

// Two functions and a later part of the second, with the tables that the system uses to unwind them.
struct Image {
  std::array<unsigned char, 0x100> code;
  std::array<RUNTIME_FUNCTION, 3> table;
  std::array<std::uint8_t, 4> plainUnwinding;
  struct {
    std::array<std::uint8_t, 4> head;
    RUNTIME_FUNCTION first;
  } chainedUnwinding;
};

TEST(MidFunction, IsInsideAFunctionButNotAtItsFirstByte) {
  const Pages pages(1);
  auto& image = *reinterpret_cast<Image*>(pages.At(0));
  constexpr std::uint8_t kVersion = 1;
  image.plainUnwinding = {kVersion, 0, 0, 0};
  image.chainedUnwinding.head = {kVersion | UNW_FLAG_CHAININFO << 3, 0, 0, 0};
  const auto row = [](DWORD begin, DWORD end, DWORD unwinding) {
    RUNTIME_FUNCTION function = {};
    function.BeginAddress = begin;
    function.EndAddress = end;
    function.UnwindData = unwinding;
    return function;
  };
  constexpr DWORD kPlain = offsetof(Image, plainUnwinding);
  image.table = {row(0x10, 0x20, kPlain), row(0x20, 0x40, kPlain), row(0x60, 0x80, offsetof(Image, chainedUnwinding))};
  image.chainedUnwinding.first = image.table[1];
  ASSERT_TRUE(RtlAddFunctionTable(image.table.data(), 3, pages.AddressOf(0)));
  const struct {
    std::uintptr_t offset;
    bool isMiddle;
  } cases[] = {
      {0x0F, false}, {0x10, false}, {0x11, true},  {0x1F, true},
      {0x20, false}, {0x3F, true},  {0x40, false},  // between functions: no entry
      {0x60, true},                                 // the later part
      {0x61, true},  {0x80, false},
  };
  for (const auto& [offset, isMiddle] : cases) {
    EXPECT_EQ(platform::IsMidFunction(pages.AddressOf(0) + offset), isMiddle) << std::hex << offset;
  }
  RtlDeleteFunctionTable(image.table.data());
  EXPECT_FALSE(platform::IsMidFunction(pages.AddressOf(0) + 0x11)) << "code that the system is not told about";
  EXPECT_FALSE(platform::IsMidFunction(ADDRESS_OF(KeepNothingAndReturn)));
  EXPECT_FALSE(platform::IsMidFunction(0));
  EXPECT_FALSE(platform::IsMidFunction(~std::uintptr_t{0}));
}

}  // namespace
