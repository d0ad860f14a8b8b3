#include "standin/duskhollow/system.h"

#include <dlfcn.h>

namespace standin {

bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error) {
  // An absolute path, since dlopen searches the system's folders for a bare file name.
  if (dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) {
    return true;
  }
  error = dlerror();
  return false;
}

// On Linux the overlay has no window, so the host opens none for it to follow.
bool OpenGameWindow(std::string& error) {
  error = "no window: only on Windows";
  return false;
}

std::optional<WindowState> GameWindowState() {
  return std::nullopt;
}

bool MoveGameWindow(const WindowArea&) {
  return false;
}

}  // namespace standin
