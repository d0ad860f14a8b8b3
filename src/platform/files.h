// The log's file. Everything else about files is std::filesystem's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

enum class FileHandle : std::intptr_t { Invalid = -1 };

// Creates `path`, or empties it if it is there, for writing. Others may read the file meanwhile; where the system can
// refuse it, nobody else may write. `Invalid` on any failure. Any thread.
[[nodiscard]] FileHandle CreateOrTruncate(const std::filesystem::path& path) noexcept;

// Writes `size` bytes at the end of `file` in one system call, unbuffered: they survive a crash of the process. False
// when not all of them were written. Any thread, one at a time per file.
bool Append(FileHandle file, const void* bytes, std::size_t size) noexcept;

// Closes `file`; `Invalid` is ignored. Any thread.
void Close(FileHandle file) noexcept;

}  // namespace platform
