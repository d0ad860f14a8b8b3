#include "platform/paths.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <exception>

namespace platform {

const PathView kPathSeparators = "/";

Path LibraryFile(ModuleHandle module) noexcept {
  Dl_info library = {};
  if (module == nullptr || dladdr(module, &library) == 0 || library.dli_fname == nullptr) {
    return {};
  }
  try {
    // The loader keeps the path that was passed to dlopen, which may be relative.
    char folder[PATH_MAX];
    if (library.dli_fname[0] == '/') {
      return library.dli_fname;
    }
    return getcwd(folder, sizeof folder) == nullptr ? Path() : PathIn(folder, library.dli_fname);
  } catch (const std::exception&) {
    return {};
  }
}

Path HostExecutableFile() noexcept {
  char file[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", file, sizeof file);
  if (length < 0 || length == sizeof file) {
    return {};
  }
  try {
    return Path(file, static_cast<std::size_t>(length));
  } catch (const std::exception&) {
    return {};
  }
}

Path LocalApplicationDataFolder() noexcept {
  try {
    // A relative path in this variable is invalid and ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
      return data;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
      return PathIn(home, ".local/share");
    }
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace platform
