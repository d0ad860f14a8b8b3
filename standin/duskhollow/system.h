// Operating system functions for the host: load the bridge library, and show a plain window that counts clicks and key
// presses.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// Loads the library at `path`. It stays loaded until the process ends. Returns false on failure, with the reason in
// `error`.
[[nodiscard]] bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error);

// The window's client area, in pixels on the screen.
struct WindowArea {
  int x;
  int y;
  int width;
  int height;
};

struct WindowState {
  WindowArea client;
  unsigned clicks;  // left-button clicks since the window was opened
  unsigned keys;    // keys pressed since the window was opened
};

// Opens the window and returns when it is on the screen. It stays open until the process ends. Returns false on
// failure, with the reason in `error`. Call it once.
[[nodiscard]] bool OpenGameWindow(std::string& error);

// Returns the window's state, or nullopt if there is no window. Any thread.
std::optional<WindowState> GameWindowState();

// Moves and resizes the window so that its client area is `client`. Returns false if there is no window or the system
// refuses. Any thread.
[[nodiscard]] bool MoveGameWindow(const WindowArea& client);

}  // namespace standin
