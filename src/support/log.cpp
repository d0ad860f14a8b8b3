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
#include "support/plain_format.h"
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

  // The line being made; it goes on beginning with the stamp of the one before, which serves all lines of its second.
  std::array<char, kLineBuffer> line = {};
  platform::LocalTime stampTime = {};
  std::size_t stampLength = 0;  // 0: none yet
};

State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

std::string_view Tag(LogLevel level) {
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

// Makes the line begin with the time, and returns where it goes on; null on failure.
char* StampLine(State& state) {
  const platform::LocalTime now = platform::LocalTimeNow();
  if (state.stampLength == 0 || now != state.stampTime) {
    const int length = std::snprintf(state.line.data(), state.line.size(), "[%04u-%02u-%02u %02u:%02u:%02u] [",
                                     now.year, now.month, now.day, now.hour, now.minute, now.second);
    state.stampLength = static_cast<std::size_t>(std::max(length, 0));
    state.stampTime = now;
  }
  return state.stampLength == 0 ? nullptr : state.line.data() + state.stampLength;
}

// Formats a message of any kind; returns its end.
[[gnu::format(printf, 3, 0)]] char* FormatMessage(char* out, char* end, const char* format, std::va_list arguments) {
  std::va_list again;
  va_copy(again, arguments);
  char* messageEnd = FormatPlain(out, end, format, again);
  va_end(again);
  if (messageEnd == nullptr) {
    const auto room = static_cast<std::size_t>(end - out);
    const int length = std::vsnprintf(out, room + 1, format, arguments);
    messageEnd = out + std::min(static_cast<std::size_t>(std::max(length, 0)), room);
  }
  return messageEnd;
}

// Appends one line to the open log. The caller holds the lock.
[[gnu::format(printf, 3, 0)]] void AppendArguments(State& state, LogLevel level, const char* format,
                                                   std::va_list arguments) {
  char* const stampEnd = StampLine(state);
  if (stampEnd == nullptr) {
    return;
  }
  const std::string_view tag = Tag(level);
  char* out = std::copy(tag.begin(), tag.end(), stampEnd);
  *out++ = ']';
  *out++ = ' ';
  out = FormatMessage(out, state.line.data() + kLongestLine, format, arguments);
  *out++ = '\n';
  platform::Append(state.file, state.line.data(), static_cast<std::size_t>(out - state.line.data()));
}

[[gnu::format(printf, 3, 4)]] void AppendLine(State& state, LogLevel level, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  AppendArguments(state, level, format, arguments);
  va_end(arguments);
}

// A line takes a microsecond, less than it takes to be put to sleep and woken: the lock is worth a short wait.
std::unique_lock<std::mutex> Lock(std::mutex& mutex) {
  constexpr int kTries = 100;
  std::unique_lock hold(mutex, std::try_to_lock);
  for (int i = 0; i < kTries && !hold.owns_lock(); ++i) {
    __builtin_ia32_pause();
    static_cast<void>(hold.try_lock());
  }
  if (!hold.owns_lock()) {
    hold.lock();
  }
  return hold;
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
    AppendLine(state, LogLevel::Info, "duskhollow-ks-tcp version %s", kBridgeVersion);
  }
}

void Open(platform::ModuleHandle module) noexcept {
  OpenIn(platform::LibraryFile(module), &platform::LocalApplicationDataFolder);
}

void Write(LogLevel level, const char* format, ...) noexcept {
  State& state = TheState();
  const auto hold = Lock(state.lock);
  if (state.file == platform::FileHandle::Invalid) {
    return;
  }
  std::va_list arguments;
  va_start(arguments, format);
  AppendArguments(state, level, format, arguments);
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
