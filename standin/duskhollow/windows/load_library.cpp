#include "standin/duskhollow/load_library.h"

#include <windows.h>

namespace standin {

bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error) {
  // A name without a folder would be looked for in the system's folders.
  if (LoadLibraryW(std::filesystem::absolute(path).c_str()) != nullptr) {
    return true;
  }
  error = path.string() + ": Windows error " + std::to_string(GetLastError());
  return false;
}

}  // namespace standin
