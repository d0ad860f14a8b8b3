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

  // The line being made; it goes on beginning with the stamp of the one before, which serves all lines of its second:
  // asking a system for the local time takes longer than making the rest of the line.
  std::array<char, kLineBuffer> line = {};
  std::int64_t stampSecond = 0;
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

// Makes the line begin with the time; false on failure.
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

char* Put(std::string_view text, char* out) {
  return std::copy(text.begin(), text.end(), out);
}

// Makes the line up to its message, and returns where that begins; null on failure. The caller holds the lock.
char* BeginLine(State& state, LogLevel level) {
  return StampLine(state) ? Put("] ", Put(Tag(level), state.line.data() + state.stampLength)) : nullptr;
}

// Formats a message of any kind up to `end`; returns its end.
[[gnu::format(printf, 3, 0)]] char* FormatByLibrary(char* out, const char* end, const char* format,
                                                    std::va_list arguments) {
  const auto room = static_cast<std::size_t>(end - out);
  const int length = std::vsnprintf(out, room + 1, format, arguments);
  return out + std::min(static_cast<std::size_t>(std::max(length, 0)), room);
}

// Appends the line, whose message ends at `end`, to the open log. The caller holds the lock.
void EndLine(State& state, char* end) {
  *end++ = '\n';
  platform::Append(state.file, state.line.data(), static_cast<std::size_t>(end - state.line.data()));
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
  if (state.file == platform::FileHandle::Invalid) {
    return;
  }
  if (char* const message = BeginLine(state, LogLevel::Info); message != nullptr) {
    EndLine(state, Put(kBridgeVersion, Put("duskhollow-ks-tcp version ", message)));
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
  char* const message = BeginLine(state, level);
  if (message == nullptr) {
    return;
  }
  char* const limit = state.line.data() + kLongestLine;
  std::va_list arguments;
  va_start(arguments, format);
  char* end = FormatPlain(message, limit, format, arguments);
  va_end(arguments);
  if (end == nullptr) {
    va_start(arguments, format);
    end = FormatByLibrary(message, limit, format, arguments);
    va_end(arguments);
  }
  EndLine(state, end);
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
