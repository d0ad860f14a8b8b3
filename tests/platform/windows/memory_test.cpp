#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"

namespace {

// An image with two functions, a separate part of the second one, and the table that the system uses to unwind them.
struct Image {
  unsigned char code[0x100];
  RUNTIME_FUNCTION table[3];
  std::uint8_t plainUnwinding[4];
  std::uint8_t chainedUnwinding[4];
  RUNTIME_FUNCTION first;
};

TEST(MidFunction, IsInsideAFunctionButNotAtItsFirstByte) {
  const Pages pages(1);
  auto& image = *reinterpret_cast<Image*>(pages.At(0));
  image.plainUnwinding[0] = 1;  // version
  image.chainedUnwinding[0] = 1 | UNW_FLAG_CHAININFO << 3;
  const DWORD rows[][3] = {{0x10, 0x20, offsetof(Image, plainUnwinding)},
                           {0x20, 0x40, offsetof(Image, plainUnwinding)},
                           {0x60, 0x80, offsetof(Image, chainedUnwinding)}};
  std::memcpy(image.table, rows, sizeof rows);
  image.first = image.table[1];
  ASSERT_TRUE(RtlAddFunctionTable(image.table, 3, pages.AddressOf(0)));
  for (const std::uintptr_t middle : {0x11U, 0x1FU, 0x3FU, 0x60U, 0x61U}) {
    EXPECT_TRUE(platform::IsMidFunction(pages.AddressOf(0) + middle)) << std::hex << middle;
  }
  for (const std::uintptr_t other : {0x0FU, 0x10U, 0x20U, 0x40U, 0x80U}) {
    EXPECT_FALSE(platform::IsMidFunction(pages.AddressOf(0) + other)) << std::hex << other;
  }
  RtlDeleteFunctionTable(image.table);
  for (const std::uintptr_t address :
       {pages.AddressOf(0) + 0x11, ADDRESS_OF(KeepNothingAndReturn), std::uintptr_t{0}, ~std::uintptr_t{0}}) {
    EXPECT_FALSE(platform::IsMidFunction(address)) << std::hex << address;
  }
}

// The host may use protections that the bridge never sets, for example copy-on-write for unpacked code.
TEST(WindowsPages, QueryReportsEveryProtection) {
  const HANDLE section =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_EXECUTE_READWRITE, 0, platform::kPageSize, nullptr);
  void* const page = MapViewOfFile(section, FILE_MAP_COPY | FILE_MAP_EXECUTE, 0, 0, 0);
  ASSERT_NE(page, nullptr);
  const struct {
    DWORD protection;
    bool accessible, executable;
  } cases[] = {
      {PAGE_EXECUTE_WRITECOPY, true, true}, {PAGE_EXECUTE_READ, true, true},
      {PAGE_EXECUTE, true, true},           {PAGE_EXECUTE_READ | PAGE_GUARD, false, true},
      {PAGE_WRITECOPY, true, false},        {PAGE_READONLY, true, false},
      {PAGE_NOACCESS, false, false},
  };
  for (const auto& [protection, accessible, executable] : cases) {
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(page, 1, protection, &previous));
    platform::PageRegion region;
    ASSERT_TRUE(platform::QueryPages(reinterpret_cast<std::uintptr_t>(page), region));
    EXPECT_EQ(region.accessible, accessible) << std::hex << protection;
    EXPECT_EQ(region.executable, executable) << std::hex << protection;
  }
  UnmapViewOfFile(page);
  CloseHandle(section);
}

}  // namespace
