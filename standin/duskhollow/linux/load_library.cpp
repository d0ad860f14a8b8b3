#include "standin/duskhollow/load_library.h"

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

}  // namespace standin
