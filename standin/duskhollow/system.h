// What the host needs of the operating system: the bridge loaded, as a game does, and, when it is asked to have one, a
// window: an area of one colour that counts what reaches it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// Loads the library at `path` for the rest of the process. False when the system won't; `error` then says why.
[[nodiscard]] bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error);

// On the screen, in pixels, without the frame.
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

// Opens the window and returns when it is on the screen; it stays there until the process ends. False when the system
// gives none; `error` then says why. Once, from the main thread.
[[nodiscard]] bool OpenGameWindow(std::string& error);

// Nothing when there is no window. Any thread.
std::optional<WindowState> GameWindowState();

// Moves and resizes it. False when there is no window. Any thread.
[[nodiscard]] bool PlaceGameWindow(const WindowArea& client);

}  // namespace standin
