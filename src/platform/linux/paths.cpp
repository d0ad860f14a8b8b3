#include "platform/paths.h"

#include <dlfcn.h>

#include <cstdlib>
#include <exception>
#include <system_error>

namespace platform {

std::filesystem::path LibraryFile(ModuleHandle module) noexcept {
  Dl_info library = {};
  if (module == nullptr || dladdr(module, &library) == 0 || library.dli_fname == nullptr) {
    return {};
  }
  try {
    // The loader keeps the name the library was asked for by, which may be relative.
    return std::filesystem::absolute(library.dli_fname);
  } catch (const std::exception&) {
    return {};
  }
}

std::filesystem::path HostExecutableFile() noexcept {
  try {
    return std::filesystem::read_symlink("/proc/self/exe");
  } catch (const std::exception&) {
    return {};
  }
}

std::filesystem::path LocalApplicationDataFolder() noexcept {
  try {
    // A relative folder is none, as everywhere that this variable is used.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
      return data;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
      return std::filesystem::path(home) / ".local" / "share";
    }
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace platform
