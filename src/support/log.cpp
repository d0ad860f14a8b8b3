#include "support/log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/log_places.h"
#include "support/no_destructor.h"
#include "support/path_limit.h"
#include "support/version.h"

namespace {

constexpr char kFileName[] = "duskhollow_ks_tcp.log";
constexpr char kPreviousFileName[] = "duskhollow_ks_tcp.log.prev";
constexpr char kFallbackFolder[] = "duskhollow-ks-tcp";

constexpr std::size_t kLineBuffer = 1024;
constexpr std::size_t kLongestLine = kLineBuffer - 2;  // its line feed not counted

struct State {
  std::mutex lock;
  platform::FileHandle file = platform::FileHandle::Invalid;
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

// Keeps one older log and starts a new one.
platform::FileHandle RotateAndCreate(const platform::Path& folder) {
  const platform::Path file = platform::PathIn(folder, kFileName);
  if (!IsUsablePath(file)) {
    return platform::FileHandle::Invalid;
  }
  const platform::Path previous = platform::PathIn(folder, kPreviousFileName);
  // Normal when they fail: there is no older log, or no log at all.
  platform::RemoveFile(previous);
  platform::RenameFile(file, previous);
  return platform::CreateOrTruncate(file);
}

platform::FileHandle CreateBeside(const platform::Path& libraryFile) {
  const platform::Path folder = platform::ParentFolder(libraryFile);
  if (!IsUsablePath(libraryFile) || folder.empty()) {
    return platform::FileHandle::Invalid;
  }
  return RotateAndCreate(folder);
}

platform::FileHandle CreateUnder(const platform::Path& localData) {
  if (localData.empty()) {
    return platform::FileHandle::Invalid;
  }
  const platform::Path folder = platform::PathIn(localData, kFallbackFolder);
  if (!IsUsablePath(folder)) {
    return platform::FileHandle::Invalid;
  }
  platform::CreateFolder(folder);  // normal when it fails: the folder is there
  return RotateAndCreate(folder);
}

// As snprintf: the length of the whole prefix, negative on failure.
int FormatPrefix(char* buffer, std::size_t size, LogLevel level) {
  const platform::LocalTime now = platform::LocalTimeNow();
  return std::snprintf(buffer, size, "[%04u-%02u-%02u %02u:%02u:%02u] [%s] ", now.year, now.month, now.day, now.hour,
                       now.minute, now.second, Tag(level));
}

// Appends one line to the open log. The caller holds the lock.
void AppendArguments(platform::FileHandle file, LogLevel level, const char* format, std::va_list arguments) {
  std::array<char, kLineBuffer> line;
  const int prefix = FormatPrefix(line.data(), line.size(), level);
  if (prefix < 0) {
    return;
  }
  const auto start = static_cast<std::size_t>(prefix);
  const int message = std::vsnprintf(line.data() + start, kLongestLine + 1 - start, format, arguments);
  const std::size_t length = std::min(start + static_cast<std::size_t>(std::max(message, 0)), kLongestLine);
  line[length] = '\n';
  platform::Append(file, line.data(), length + 1);
}

[[gnu::format(printf, 3, 4)]] void AppendLine(platform::FileHandle file, LogLevel level, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  AppendArguments(file, level, format, arguments);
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
    return;  // no memory for a path: the bridge runs without a log
  }
  if (state.file != platform::FileHandle::Invalid) {
    AppendLine(state.file, LogLevel::Info, "duskhollow-ks-tcp version %s", kBridgeVersion);
  }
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
  AppendArguments(state.file, level, format, arguments);
  va_end(arguments);
}

void WriteWide(int kind, std::u16string_view text) noexcept {
  std::array<char, kLineBuffer> narrow;  // as long as any line: what does not fit would be cut anyway
  const std::size_t length = std::min(text.size(), narrow.size() - 1);
  std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), narrow.begin(),
                 [](char16_t unit) { return static_cast<char>(unit & 0xFF); });
  narrow[length] = '\0';
  Write(kind == 1 ? LogLevel::Warn : LogLevel::Verb, "%s", narrow.data());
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
