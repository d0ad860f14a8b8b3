#include "overlay/overlay.h"

#include <gtest/gtest.h>

#include "platform/threads.h"

namespace {

int threadsStarted = 0;

TEST(Overlay, StartsNothingUnlessItIsSwitchedOn) {
  StartOverlay();
  EXPECT_EQ(threadsStarted, 0);
}

TEST(Overlay, ShowsTheLastTextOrThatTheBridgeStarts) {
  EXPECT_EQ(CopyOverlayText(), "DHKS bridge starting...");
  SetOverlayText("one & two");
  EXPECT_EQ(CopyOverlayText(), "one & two");
  SetOverlayText(nullptr);
  EXPECT_EQ(CopyOverlayText(), "");
}

}  // namespace

namespace platform {

// In place of the backend's.
bool StartDetached(void (*)()) noexcept {
  ++threadsStarted;
  return true;
}

void KeepLibraryLoaded() noexcept {}

}  // namespace platform
