#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "platform/memory.h"

namespace {

// The system tells of it by another signal than of memory that is not there.
TEST(GuardedCopy, FailsWhereAMappedFileHasBeenCut) {
  std::FILE* const file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(ftruncate(fileno(file), platform::kPageSize), 0);
  void* const page = mmap(nullptr, platform::kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fileno(file), 0);
  ASSERT_NE(page, MAP_FAILED);
  int value = 7;
  EXPECT_TRUE(platform::GuardedCopy(page, &value, sizeof value));
  ASSERT_EQ(ftruncate(fileno(file), 0), 0);
  EXPECT_FALSE(platform::GuardedCopy(page, &value, sizeof value));
  EXPECT_FALSE(platform::GuardedCopy(&value, page, sizeof value));
  munmap(page, platform::kPageSize);
  std::fclose(file);
}

}  // namespace
