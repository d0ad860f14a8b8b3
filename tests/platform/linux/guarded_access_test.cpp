#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "tests/platform/guarded_pages.h"

std::vector<PageRow> SystemPages() {
  const auto mapEmptyFile = [](const Pages& pages) {
    std::FILE* const file = std::tmpfile();
    mmap(pages.At(kEdge), platform::kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fileno(file), 0);
    std::fclose(file);
  };
  return {{"the end of a file", mapEmptyFile, false}};  // an access raises SIGBUS instead of SIGSEGV
}
