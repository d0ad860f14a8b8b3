#include "overlay/overlay.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "overlay/overlay_thread.h"
#include "platform/threads.h"
#include "tests/fakes/overlay_window.h"

namespace {

using platform::Area;
using platform::TopLevelWindow;
using Places = std::vector<Area>;

constexpr TopLevelWindow kGame = {
    .ofThisProcess = true, .isOverlay = false, .visible = true, .client = {5, 6, 320, 240}};

int threadsStarted = 0;

// Where the overlay is put in one tick with these windows on the screen, the topmost first.
Places PlacesAmong(std::vector<TopLevelWindow> windows) {
  fake_overlay_window::Reset(std::move(windows));
  OverlayThreadMain();
  fake_overlay_window::Overlay().owner.tick();
  EXPECT_EQ(fake_overlay_window::Overlay().redraws, 1) << "with a game window or without";
  return fake_overlay_window::Overlay().places;
}

TEST(Overlay, StartsNothingUnlessItIsSwitchedOn) {
  StartOverlay();
  EXPECT_EQ(threadsStarted, 0);
}

TEST(Overlay, LiesInsideTheGamesTopmostWindow) {
  EXPECT_EQ(PlacesAmong({kGame}), (Places{{15, 16, 430, 48}}));
  TopLevelWindow other = kGame;
  other.client = {-1920, 0, 1920, 1080};
  EXPECT_EQ(PlacesAmong({other, kGame}), (Places{{-1910, 10, 430, 48}}));
}

TEST(Overlay, StaysWhereItIsWithoutAGameWindow) {
  std::vector<TopLevelWindow> windows(5, kGame);
  windows[0].ofThisProcess = false;
  windows[1].isOverlay = true;
  windows[2].visible = false;
  windows[3].client.width = 319;
  windows[4].client.height = 239;
  EXPECT_EQ(PlacesAmong(windows), Places());
}

TEST(Overlay, ShowsTheLastTextOrThatTheBridgeStarts) {
  EXPECT_EQ(OverlayText(), "DHKS bridge starting...");
  SetOverlayText("one & two");
  EXPECT_EQ(OverlayText(), "one & two");
  SetOverlayText(nullptr);
  EXPECT_EQ(OverlayText(), "");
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
