// Rows that each operating system adds to the tables in guarded_access_test.cpp: calls and pages that only it has.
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

// `make` makes page kEdge unwritable and leaves the pages before it unchanged.
struct PageRow {
  const char* what;
  void (*make)(const Pages& pages);
  bool isReadable;
};
inline constexpr std::size_t kEdge = 2;
std::vector<PageRow> SystemPages();
