#include "platform/threads.h"

#include <gtest/gtest.h>

#include <future>

#include "platform/paths.h"
#include "tests/platform/system.h"

namespace {

std::promise<void> ran;

TEST(Threads, StartDetachedRunsTheProcedure) {
  ASSERT_TRUE(platform::StartDetached([] { ran.set_value(); }));
  ran.get_future().wait();
}

TEST(Threads, ALibraryThatAsksToStayOutlivesItsUnloading) {
  LoadedLibrary library(
      platform::PathIn(platform::ParentFolder(platform::HostExecutableFile()), "staying_library.module"));
  const std::uintptr_t procedure = library.Procedure("staying_procedure");
  ASSERT_NE(procedure, 0u);
  library.Unload();
  platform::PageRegion region;
  ASSERT_TRUE(platform::QueryPages(procedure, region));
  EXPECT_TRUE(region.committed && region.executable);
}

}  // namespace
