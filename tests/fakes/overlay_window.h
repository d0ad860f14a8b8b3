// An overlay window in memory, among windows that the test sets up. Linked in place of the backend's.
#pragma once

#include <vector>

#include "platform/overlay_window.h"

namespace fake_overlay_window {

struct Shown {
  bool run = false;
  platform::OverlayLook look = {};
  platform::OverlayOwner owner = {};
  std::vector<platform::Area> places;  // each that the overlay was put at
  int redraws = 0;
};

// Starts afresh: nothing was shown, and these windows are on the screen, the topmost first. One thread at a time, as
// what follows.
void Reset(std::vector<platform::TopLevelWindow> windows = {});

// What became of the overlay since Reset. Running its window returns at once.
const Shown& Overlay();

}  // namespace fake_overlay_window
