// Where a log may lie: Log::Open with the two places handed in.
#pragma once

#include <filesystem>

namespace Log {

using FolderQuery = std::filesystem::path (*)() noexcept;

// Opens the log beside `libraryFile`, or else in its own folder under what `localData` answers, which is asked only
// then; an empty path stands for a place that can't be told. Any thread.
void OpenIn(const std::filesystem::path& libraryFile, FolderQuery localData) noexcept;

}  // namespace Log
