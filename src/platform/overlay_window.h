// The overlay's window: it lies above all others, takes no input and no focus. One a process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A rectangle on the screen, in pixels.
struct Area {
  int x;
  int y;
  int width;
  int height;

  bool operator==(const Area&) const = default;
};

struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// How the overlay looks, and how often it is looked after.
struct OverlayLook {
  const char* className;
  Area area;           // where it lies at first
  std::uint8_t alpha;  // 255 hides what is below
  Colour background;
  Colour text;
  const char* fontName;  // of fixed pitch; another one where the system hasn't got it
  int fontHeight;        // pixels
  int fontWeight;        // 400 normal, 700 bold
  int marginX;           // pixels left free of text at the left and at the right
  int marginTop;
  unsigned tickMs;
};

// What the overlay asks of its owner, always on the thread that runs its window.
struct OverlayOwner {
  void (*tick)() noexcept;         // once every OverlayLook::tickMs
  std::string (*text)() noexcept;  // what to draw now
};

// A window that stands on the desktop by itself, of any process.
struct TopLevelWindow {
  bool ofThisProcess;
  bool isOverlay;
  bool visible;
  Area client;  // without its frame
};

// Shows the window and runs it normally for good. Returns when the window can't be made, or the system takes it away;
// nothing tells which, since the bridge does as well without. At most one thread of the process.
void RunOverlayWindow(const OverlayLook& look, const OverlayOwner& owner) noexcept;

// The client area of the first window, from the top of the screen's stack down, for which `matches`; nothing when there
// is none. Only from OverlayOwner::tick, as what follows.
std::optional<Area> FindTopLevelWindow(bool (*matches)(const TopLevelWindow& window) noexcept) noexcept;

// Puts the overlay there, above all others.
void PlaceOverlay(const Area& area) noexcept;

// Has the overlay drawn anew, soon.
void RedrawOverlay() noexcept;

}  // namespace platform
