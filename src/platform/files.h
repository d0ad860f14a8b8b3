// Functions to read and write files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/paths.h"

namespace platform {

enum class FileHandle : std::intptr_t { Invalid = -1 };

// Creates or empties the file at `path` for writing. Other programs may read the file while it is open; on Windows they
// can't write to it. Returns `Invalid` on failure. Any thread.
[[nodiscard]] FileHandle CreateOrTruncate(const Path& path) noexcept;

// Writes `size` bytes at the end of `file` in one system call. They are not buffered, so they survive a crash of the
// process. False if not all of them were written. Any thread, one at a time per file.
bool Append(FileHandle file, const void* bytes, std::size_t size) noexcept;

// Closes `file`; `Invalid` is ignored. Any thread.
void Close(FileHandle file) noexcept;

// Returns the bytes of the file at `path`, or nullopt if it can't be read. May throw std::bad_alloc. Any thread.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const Path& path);

// Removes the file at `path`. False if it does not exist or can't be removed. Any thread.
bool RemoveFile(const Path& path) noexcept;

// Renames the file at `from` to `to`, replacing any file there. False on failure. Any thread.
bool RenameFile(const Path& from, const Path& to) noexcept;

// Creates the folder `path`. Its parent must exist. False if it already exists or can't be created. Any thread.
bool CreateFolder(const Path& path) noexcept;

}  // namespace platform
