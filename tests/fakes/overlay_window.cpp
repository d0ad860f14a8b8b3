#include "tests/fakes/overlay_window.h"

#include <algorithm>
#include <utility>

namespace {

struct State {
  std::vector<platform::TopLevelWindow> windows;
  fake_overlay_window::Shown shown;
};

State theState;

}  // namespace

namespace fake_overlay_window {

void Reset(std::vector<platform::TopLevelWindow> windows) {
  theState = {std::move(windows), {}};
}

const Shown& Overlay() {
  return theState.shown;
}

}  // namespace fake_overlay_window

namespace platform {

void RunOverlayWindow(const OverlayLook& look, const OverlayOwner& owner) noexcept {
  theState.shown.run = true;
  theState.shown.look = look;
  theState.shown.owner = owner;
}

std::optional<Area> FindTopLevelWindow(bool (*matches)(const TopLevelWindow& window) noexcept) noexcept {
  const auto found = std::ranges::find_if(theState.windows, matches);
  return found != theState.windows.end() ? std::optional(found->client) : std::nullopt;
}

void PlaceOverlay(const Area& area) noexcept {
  theState.shown.places.push_back(area);
}

void RedrawOverlay() noexcept {
  ++theState.shown.redraws;
}

}  // namespace platform
