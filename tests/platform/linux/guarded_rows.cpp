#include "tests/platform/guarded_rows.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

std::vector<GuardedCallRow> SystemCalls() {
  return {};
}

// Maps an empty file at page kEdge. An access to that page raises SIGBUS instead of SIGSEGV.
void MapCutFile(const Pages& pages) {
  std::FILE* const file = std::tmpfile();
  mmap(pages.At(kEdge), platform::kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fileno(file), 0);
  std::fclose(file);
}

std::vector<PageRow> SystemPages() {
  return {{"the end of a file", &MapCutFile, false}};
}
