#include "support/log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/no_destructor.h"
#include "support/version.h"

namespace {

constexpr char kFileName[] = "duskhollow_ks_tcp.log";
constexpr char kPreviousFileName[] = "duskhollow_ks_tcp.log.prev";
constexpr char kFallbackFolder[] = "duskhollow-ks-tcp";

constexpr std::size_t kLineBuffer = 1024;
constexpr std::size_t kMaxLine = kLineBuffer - 2;  // leaves room for the line feed and the NUL

struct State {
  std::mutex lock;
  platform::FileHandle file = platform::FileHandle::Invalid;

  // The line being built. Later lines of the same second reuse its time stamp, because asking the system for the local
  // time takes longer than building the rest of the line.
  std::array<char, kLineBuffer> line = {};
  std::int64_t stampSecond = 0;
  std::size_t stampLength = 0;  // 0: no time stamp yet
};

State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

const char* Tag(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Warn:
      return "WARN";
    case LogLevel::Error:
      return "ERROR";
    case LogLevel::Verb:
      return "VERB";
  }
  return "?";
}

// Renames the last run's log to the ".prev" file and creates a new log.
platform::FileHandle RotateAndCreate(const platform::Path& folder) {
  const platform::Path file = platform::PathIn(folder, kFileName);
  if (!platform::IsUsablePath(file)) {
    return platform::FileHandle::Invalid;
  }
  const platform::Path previous = platform::PathIn(folder, kPreviousFileName);
  // RemoveFile and RenameFile fail if the file does not exist, which is normal.
  platform::RemoveFile(previous);
  platform::RenameFile(file, previous);
  return platform::CreateOrTruncate(file);
}

platform::FileHandle CreateBeside(const platform::Path& libraryFile) {
  const platform::Path folder = platform::ParentFolder(libraryFile);
  if (!platform::IsUsablePath(libraryFile) || folder.empty()) {
    return platform::FileHandle::Invalid;
  }
  return RotateAndCreate(folder);
}

platform::FileHandle CreateUnder(const platform::Path& localData) {
  if (localData.empty()) {
    return platform::FileHandle::Invalid;
  }
  const platform::Path folder = platform::PathIn(localData, kFallbackFolder);
  if (!platform::IsUsablePath(folder)) {
    return platform::FileHandle::Invalid;
  }
  platform::CreateFolder(folder);  // fails when the folder exists, which is normal
  return RotateAndCreate(folder);
}

// Starts the line with the time. Returns false on failure.
bool StampLine(State& state) {
  const std::int64_t second = platform::WallSeconds();
  if (state.stampLength == 0 || second != state.stampSecond) {
    const platform::LocalTime now = platform::LocalTimeNow();
    const int length = std::snprintf(state.line.data(), state.line.size(), "[%04u-%02u-%02u %02u:%02u:%02u] [",
                                     now.year, now.month, now.day, now.hour, now.minute, now.second);
    state.stampLength = static_cast<std::size_t>(std::max(length, 0));
    state.stampSecond = second;
  }
  return state.stampLength != 0;
}

// Builds the line and appends it to the open log. Called with the lock held. A message that can't be formatted counts
// as empty.
[[gnu::format(printf, 3, 0)]] void AppendLine(State& state, LogLevel level, const char* format,
                                              std::va_list arguments) {
  if (!StampLine(state)) {
    return;
  }
  std::size_t length = state.stampLength;
  const auto put = [&](int formatted) {
    length = std::min(length + static_cast<std::size_t>(std::max(formatted, 0)), kMaxLine);
  };
  put(std::snprintf(state.line.data() + length, state.line.size() - length, "%s] ", Tag(level)));
  put(std::vsnprintf(state.line.data() + length, state.line.size() - length, format, arguments));
  state.line[length++] = '\n';
  platform::Append(state.file, state.line.data(), length);
}

[[gnu::format(printf, 3, 4)]] void AppendLine(State& state, LogLevel level, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  AppendLine(state, level, format, arguments);
  va_end(arguments);
}

}  // namespace

namespace Log {

void OpenIn(const platform::Path& libraryFile, FolderQuery localData) noexcept {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  if (state.file != platform::FileHandle::Invalid) {
    return;
  }
  try {
    state.file = CreateBeside(libraryFile);
    if (state.file == platform::FileHandle::Invalid) {
      state.file = CreateUnder(localData());
    }
  } catch (const std::exception&) {
    return;  // out of memory for a path: the bridge runs without a log
  }
  if (state.file == platform::FileHandle::Invalid) {
    return;
  }
  AppendLine(state, LogLevel::Info, "duskhollow-ks-tcp version %s", kBridgeVersion);
}

void Open(platform::ModuleHandle module) noexcept {
  OpenIn(platform::LibraryFile(module), &platform::LocalApplicationDataFolder);
}

void Write(LogLevel level, const char* format, ...) noexcept {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  if (state.file == platform::FileHandle::Invalid) {
    return;
  }
  std::va_list arguments;
  va_start(arguments, format);
  AppendLine(state, level, format, arguments);
  va_end(arguments);
}

void WriteWide(LogKind kind, std::u16string_view text) noexcept {
  std::array<char, kLineBuffer> narrow;  // a longer text would be cut off anyway
  const std::size_t length = std::min(text.size(), narrow.size() - 1);
  std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), narrow.begin(),
                 [](char16_t unit) { return static_cast<char>(unit & 0xFF); });
  narrow[length] = '\0';
  Write(kind == LogKind::Connection ? LogLevel::Warn : LogLevel::Verb, "%s", narrow.data());
}

void Close() noexcept {
  State& state = TheState();
  const std::unique_lock hold(state.lock, std::try_to_lock);
  if (!hold.owns_lock()) {
    return;
  }
  platform::Close(state.file);
  state.file = platform::FileHandle::Invalid;
}

}  // namespace Log
