// Runs the overlay without a game and shows each input line as its text. Kestrune.ini beside the program enables it.

#include <cstdlib>
#include <iostream>
#include <string>

#include "overlay/overlay.h"

int main() {
  bool started = false;
  for (std::string line; std::getline(std::cin, line); started = true) {
    SetOverlayText(line.c_str());
    if (!started) {
      StartOverlay();
    }
  }
  return EXIT_SUCCESS;
}
