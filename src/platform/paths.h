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

// The path separators of the system. The usual one comes first.
extern const PathView kPathSeparators;

// Returns the folder of `file` without trailing separators. A folder of only separators, such as "/", keeps them. Empty
// if `file` has no separator. May throw std::bad_alloc. Any thread.
Path ParentFolder(PathView file);

// Returns the path of `name` in `folder`. On Windows `name` must be ASCII. May throw std::bad_alloc. Any thread.
Path PathIn(PathView folder, std::string_view name);

// The traditional length limit of Windows paths, without the terminating NUL. Longer paths count as unusable.
inline constexpr std::size_t kMaxPathLength = 259;

// Returns true if `file` is not empty and has at most kMaxPathLength units (UTF-16 units on Windows, bytes elsewhere).
// Any thread.
inline bool IsUsablePath(PathView file) noexcept {
  return !file.empty() && file.size() <= kMaxPathLength;
}

// Identifies a loaded library: by its module handle on Windows, by any address inside it on Linux. Null means none.
using ModuleHandle = const void*;

// Returns the full path of the file that `module` was loaded from. Empty on failure or for null. Any thread.
Path LibraryFile(ModuleHandle module) noexcept;

// Returns the full path of the host process's executable. Empty on failure. Any thread.
Path HostExecutableFile() noexcept;

// Returns the user's folder for local application data: %LOCALAPPDATA% on Windows, $XDG_DATA_HOME or ~/.local/share on
// Linux. Empty on failure. Any thread.
Path LocalApplicationDataFolder() noexcept;

}  // namespace platform
