// Runs the overlay without a game. Each input line replaces its text. Kestrune.ini beside the program enables it.

#include <iostream>
#include <string>

#include "overlay/overlay.h"

int main() {
  StartOverlay();
  for (std::string line; std::getline(std::cin, line);) {
    SetOverlayText(line.c_str());
  }
}
