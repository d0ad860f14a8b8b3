#include "overlay/overlay_thread.h"

#include <optional>
#include <string>

#include "overlay/overlay.h"
#include "platform/overlay_window.h"

namespace {

constexpr int kInset = 10;  // from the top left corner of the game's picture, in pixels
constexpr int kWidth = 430;
constexpr int kHeight = 48;

// Smaller windows of the game are its splash screen and the like.
constexpr int kSmallestGameWidth = 320;
constexpr int kSmallestGameHeight = 240;

constexpr platform::OverlayLook kLook = {
    .className = "dhks_debug_overlay",
    .area = {kInset, kInset, kWidth, kHeight},
    .alpha = 200,
    .background = {12, 12, 16},
    .text = {140, 235, 140},
    .fontName = "Consolas",
    .fontHeight = 15,
    .fontWeight = 600,
    .marginX = 8,
    .marginTop = 6,
    .tickMs = 250,
};

bool IsGameWindow(const platform::TopLevelWindow& window) noexcept {
  return window.ofThisProcess && !window.isOverlay && window.visible && window.client.width >= kSmallestGameWidth &&
         window.client.height >= kSmallestGameHeight;
}

void FollowGame() noexcept {
  if (const std::optional<platform::Area> game = platform::FindTopLevelWindow(&IsGameWindow)) {
    platform::PlaceOverlay({game->x + kInset, game->y + kInset, kWidth, kHeight});
  }
  platform::RedrawOverlay();
}

}  // namespace

void OverlayThreadMain() noexcept {
  platform::RunOverlayWindow(kLook, {&FollowGame, &OverlayText});
}
