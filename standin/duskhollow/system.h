// What the host needs from the operating system: loading the bridge as a game does, and optionally a window in one
// colour that counts clicks and keys.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// Loads the library at `path` for the rest of the process. False on failure, with the reason in `error`.
[[nodiscard]] bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error);

// The window's content, in pixels on the screen.
struct WindowArea {
  int x;
  int y;
  int width;
  int height;
};

struct WindowState {
  WindowArea client;
  unsigned clicks;  // of the left button, since the window was opened
  unsigned keys;    // pressed
};

// Opens the window, which stays until the process ends, and returns when it is on the screen. False on failure, with
// the reason in `error`. Once, from the main thread.
[[nodiscard]] bool OpenGameWindow(std::string& error);

// Empty when there is no window. Any thread.
std::optional<WindowState> GameWindowState();

// Moves and resizes it. False when there is no window. Any thread.
[[nodiscard]] bool PlaceGameWindow(const WindowArea& client);

}  // namespace standin
