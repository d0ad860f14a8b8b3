// The overlay alone, with every line of the input for its text, so that a test can see how any text looks in it.

#include <cstdlib>
#include <iostream>
#include <string>

#include "overlay/overlay.h"
#include "overlay/overlay_thread.h"
#include "platform/threads.h"

int main() {
  bool started = false;
  for (std::string line; std::getline(std::cin, line);) {
    SetOverlayText(line.c_str());
    if (!started && !platform::StartDetached(&OverlayThreadMain)) {
      return EXIT_FAILURE;
    }
    started = true;
  }
  return EXIT_SUCCESS;
}
