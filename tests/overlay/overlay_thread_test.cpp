#include "overlay/overlay_thread.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/fakes/overlay_window.h"

namespace platform {

void PrintTo(const Area& area, std::ostream* out) {
  *out << area.x << ',' << area.y << ' ' << area.width << 'x' << area.height;
}

}  // namespace platform

namespace {

using platform::Area;
using platform::TopLevelWindow;

constexpr TopLevelWindow kGame = {
    .ofThisProcess = true, .isOverlay = false, .visible = true, .client = {5, 6, 320, 240}};

TopLevelWindow GameOf(int width, int height) {
  TopLevelWindow window = kGame;
  window.client.width = width;
  window.client.height = height;
  return window;
}

// Where the overlay is put in one tick with these windows on the screen, the topmost first.
std::vector<Area> PlacesAmong(std::vector<TopLevelWindow> windows) {
  fake_overlay_window::Reset(std::move(windows));
  OverlayThreadMain();
  fake_overlay_window::Overlay().owner.tick();
  EXPECT_EQ(fake_overlay_window::Overlay().redraws, 1) << "with a game window or without";
  return fake_overlay_window::Overlay().places;
}

TEST(OverlayThread, LiesInsideTheGamesTopmostWindow) {
  EXPECT_EQ(PlacesAmong({kGame}), (std::vector<Area>{{15, 16, 430, 48}}));
  TopLevelWindow other = kGame;
  other.client = {-1920, 0, 1920, 1080};
  EXPECT_EQ(PlacesAmong({other, kGame}), (std::vector<Area>{{-1910, 10, 430, 48}}));
}

TEST(OverlayThread, StaysWhereItIsWithoutAGameWindow) {
  TopLevelWindow foreign = kGame;
  foreign.ofThisProcess = false;
  TopLevelWindow overlay = kGame;
  overlay.isOverlay = true;
  TopLevelWindow hidden = kGame;
  hidden.visible = false;
  EXPECT_EQ(PlacesAmong({foreign, overlay, hidden, GameOf(319, 600), GameOf(600, 239), GameOf(300, 600)}),
            std::vector<Area>{});
  EXPECT_EQ(PlacesAmong({}), std::vector<Area>{});
}

}  // namespace
