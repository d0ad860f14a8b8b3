// Runs the overlay alone and shows each line of the input as its text. Kestrune.ini beside the program switches it on.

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
