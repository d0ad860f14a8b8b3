// The bridge shows its overlay on Windows only, so that is where the host can have a window.
#include "standin/duskhollow/game_window.h"

namespace standin {

bool OpenGameWindow(std::string& error) {
  error = "no window: only on Windows";
  return false;
}

std::optional<WindowState> GameWindowState() {
  return std::nullopt;
}

bool PlaceGameWindow(const WindowArea&) {
  return false;
}

}  // namespace standin
