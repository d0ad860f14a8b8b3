// The bridge's log: a text file with one line per event, written before the call returns.
#pragma once

#include <string_view>

#include "platform/paths.h"

enum class LogLevel : int { Info = 0, Warn = 1, Error = 2, Verb = 3 };

// The subject of a wide line. Connection lines are written at `Warn`, all others at `Verb`.
enum class LogKind : int { Traffic = 0, Connection = 1 };

namespace Log {

// Opens "duskhollow_ks_tcp.log" in the folder of `module`'s file, or else in "duskhollow-ks-tcp" under the local
// application data, keeps the last run's file under the same name with ".prev" appended, and writes the header line.
// Does nothing while a log is open; without a usable folder the log stays closed. Any thread.
void Open(platform::ModuleHandle module) noexcept;

using FolderQuery = platform::Path (*)() noexcept;

// `Open` with both locations given: the library's own file, and a function that returns the local application data
// folder. It is called only when needed. An empty path means unknown. Any thread.
void OpenIn(const platform::Path& libraryFile, FolderQuery localData) noexcept;

// Appends one line: local time, the level's tag ("?" for a number that is no level), the formatted message, a line
// feed. The line is cut to 1022 bytes before its line feed. Does nothing while the log is closed. The arguments must
// not log. Any thread.
[[gnu::format(printf, 2, 3)]] void Write(LogLevel level, const char* format, ...) noexcept;

// Appends a line whose message is `text` with each unit cut to its low byte, up to the first that becomes 0. Any
// thread.
void WriteWide(LogKind kind, std::u16string_view text) noexcept;

// Closes the log. If another thread is writing right now, it stays open until the process ends. Any thread.
void Close() noexcept;

}  // namespace Log
