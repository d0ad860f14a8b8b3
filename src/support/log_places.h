// Where a log may lie: Log::Open with the two places handed in.
#pragma once

#include "platform/paths.h"

namespace Log {

using FolderQuery = platform::Path (*)() noexcept;

// Opens the log beside `libraryFile`, or else in its own folder under what `localData` answers, which is asked only
// then; an empty path stands for a place that can't be told. Any thread.
void OpenIn(const platform::Path& libraryFile, FolderQuery localData) noexcept;

}  // namespace Log
