// Paths of the library, the host and the user's data.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A path in the system's own characters: UTF-16 units on Windows, bytes elsewhere. Not a std::filesystem::path: its
// code alone would be larger than the rest of the bridge.
using Path = std::filesystem::path::string_type;
using PathView = std::basic_string_view<Path::value_type>;

// The characters that may separate the parts of a path, the usual one first.
extern const PathView kPathSeparators;

// `file` without its last part and the separators before it, but for the one that a path from the root begins with;
// empty when it has only one part. Throws std::bad_alloc. Any thread.
Path ParentFolder(PathView file);

// The path of `name`, which is ASCII, in `folder`. Throws std::bad_alloc. Any thread.
Path PathIn(PathView folder, std::string_view name);

// The classic limit of Windows paths, without the NUL that ends them. A longer path counts as unusable.
inline constexpr std::size_t kLongestPath = 259;

// True when `file` is not empty and has at most kLongestPath units (UTF-16 units on Windows, bytes elsewhere). Any
// thread.
inline bool IsUsablePath(PathView file) noexcept {
  return !file.empty() && file.size() <= kLongestPath;
}

// Names a loaded library: the handle that the system's load notification carries (Windows), an address inside the
// library (Linux). Null names none.
using ModuleHandle = const void*;

// Full path of the file that `module` was loaded from; empty on failure or for null. Any thread.
Path LibraryFile(ModuleHandle module) noexcept;

// Full path of the host process's executable; empty on failure. Any thread.
Path HostExecutableFile() noexcept;

// The user's folder for local application data (%LOCALAPPDATA%; $XDG_DATA_HOME or ~/.local/share); empty on failure.
// Any thread.
Path LocalApplicationDataFolder() noexcept;

}  // namespace platform
