#include <gtest/gtest.h>
#include <windows.h>

#include <ios>

#include "platform/memory.h"

namespace {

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
