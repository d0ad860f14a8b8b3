#include "standin/duskhollow/system.h"

#include <dlfcn.h>

namespace standin {

bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error) {
  // A name without a folder would be looked for in the system's folders.
  if (dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) {
    return true;
  }
  error = dlerror();
  return false;
}

// The host has a window only on Windows, as the bridge has its overlay.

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
