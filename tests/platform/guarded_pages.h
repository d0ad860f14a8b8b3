// Rows that each operating system adds to a table in guarded_access_test.cpp: kinds of pages that only it has.
#pragma once

#include <vector>

#include "tests/platform/system.h"

// `make` makes page kEdge unwritable and leaves the pages before it unchanged.
struct PageRow {
  const char* what;
  void (*make)(const Pages& pages);
  bool isReadable;
};
inline constexpr std::size_t kEdge = 2;
std::vector<PageRow> SystemPages();
