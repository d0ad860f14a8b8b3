// The files the bridge writes and reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/paths.h"

namespace platform {

enum class FileHandle : std::intptr_t { Invalid = -1 };

// Creates or empties `path` for writing. Other programs may read the file while it is open, but not write it if the
// system can prevent that. `Invalid` on any failure. Any thread.
[[nodiscard]] FileHandle CreateOrTruncate(const Path& path) noexcept;

// Writes `size` bytes at the end of `file` in one system call, unbuffered: they survive a crash of the process. False
// when not all of them were written. Any thread, one at a time per file.
bool Append(FileHandle file, const void* bytes, std::size_t size) noexcept;

// Closes `file`; `Invalid` is ignored. Any thread.
void Close(FileHandle file) noexcept;

// The bytes of the file at `path`; nothing when it can't be opened or read. Throws std::bad_alloc. Any thread.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const Path& path);

// Removes the file at `path`. False when there is none, or it can't be removed. Any thread.
bool RemoveFile(const Path& path) noexcept;

// Renames the file at `from` to `to`, replacing any file there. False when that fails. Any thread.
bool RenameFile(const Path& from, const Path& to) noexcept;

// Creates the folder `path`, whose parent must exist. False when it was not created, also because it is there. Any
// thread.
bool CreateFolder(const Path& path) noexcept;

}  // namespace platform
