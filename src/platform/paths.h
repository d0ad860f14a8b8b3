// Where the library, the host and the user's data lie.
#pragma once

#include <filesystem>

namespace platform {

// Names a loaded library: the handle that the system's load notification carries (Windows), an address inside the
// library (Linux). Null names none.
using ModuleHandle = const void*;

// Full path of the file that `module` was loaded from; empty on failure or for null. Any thread.
std::filesystem::path LibraryFile(ModuleHandle module) noexcept;

// Full path of the host process's executable; empty on failure. Any thread.
std::filesystem::path HostExecutableFile() noexcept;

// The user's folder for local application data (%LOCALAPPDATA%; $XDG_DATA_HOME or ~/.local/share); empty on failure.
// Any thread.
std::filesystem::path LocalApplicationDataFolder() noexcept;

}  // namespace platform
