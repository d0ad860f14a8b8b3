// The bridge's log: a text file with one line per event. Each call writes its line before it returns.
#pragma once

#include <string_view>

#include "platform/paths.h"

enum class LogLevel : int { Info = 0, Warn = 1, Error = 2, Verb = 3 };

// The subject of a line written by WriteWide. Connection lines get the level `Warn`, all others `Verb`.
enum class LogKind : int { Traffic = 0, Connection = 1 };

namespace Log {

// Creates "duskhollow_ks_tcp.log" in the folder of `module`'s file, or else in "duskhollow-ks-tcp" in the local
// application data folder, and writes the header line. Keeps the last run's log, with ".prev" appended to its name.
// Does nothing if a log is open. If neither folder is usable, the log stays closed. Any thread.
void Open(platform::ModuleHandle module) noexcept;

using FolderQuery = platform::Path (*)() noexcept;

// Like `Open`, with both locations given: the library's own file, and a function that returns the local application
// data folder. The function is called only if needed. An empty path means unknown. Any thread.
void OpenIn(const platform::Path& libraryFile, FolderQuery localData) noexcept;

// Appends one line: local time, the level's tag ("?" if `level` is not a LogLevel), the formatted message and a line
// feed. The line is cut to 1022 bytes, not counting the line feed. Does nothing while the log is closed. Any thread.
[[gnu::format(printf, 2, 3)]] void Write(LogLevel level, const char* format, ...) noexcept;

// Appends a line with the message `text`. Keeps only the low byte of each UTF-16 unit, and stops at the first low byte
// that is 0. Any thread.
void WriteWide(LogKind kind, std::u16string_view text) noexcept;

// Closes the log. If another thread is writing right now, the log stays open until the process ends. Any thread.
void Close() noexcept;

}  // namespace Log
