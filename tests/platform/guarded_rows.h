// What only one system can call or copy, as further rows of the tables in guarded_access_test.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/system.h"

struct GuardedCallRow {
  std::string what;
  std::uintptr_t function;
  std::array<std::uint64_t, 4> arguments;
  bool returns;
};
std::vector<GuardedCallRow> SystemCalls();

// Makes page kEdge one that can't be written. The pages before it remain.
struct PageRow {
  const char* what;
  void (*make)(const Pages& pages);
  bool isReadable;
};
inline constexpr std::size_t kEdge = 2;
std::vector<PageRow> SystemPages();
