#include "support/log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/log_places.h"
#include "support/no_destructor.h"
#include "support/path_limit.h"
#include "support/version.h"

namespace {

constexpr char kFileName[] = "duskhollow_ks_tcp.log";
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
platform::FileHandle RotateAndCreate(const std::filesystem::path& file) {
  if (!IsUsablePath(file)) {
    return platform::FileHandle::Invalid;
  }
  std::filesystem::path previous = file;
  previous += ".prev";
  std::error_code ignored;  // normal: there is no older log, or no log at all
  std::filesystem::remove(previous, ignored);
  std::filesystem::rename(file, previous, ignored);
  return platform::CreateOrTruncate(file);
}

platform::FileHandle CreateBeside(const std::filesystem::path& libraryFile) {
  if (!IsUsablePath(libraryFile) || !libraryFile.has_parent_path()) {
    return platform::FileHandle::Invalid;
  }
  return RotateAndCreate(libraryFile.parent_path() / kFileName);
}

platform::FileHandle CreateUnder(const std::filesystem::path& localData) {
  if (localData.empty()) {
    return platform::FileHandle::Invalid;
  }
  const std::filesystem::path folder = localData / kFallbackFolder;
  if (!IsUsablePath(folder)) {
    return platform::FileHandle::Invalid;
  }
  std::error_code ignored;  // normal: the folder is there
  std::filesystem::create_directory(folder, ignored);
  return RotateAndCreate(folder / kFileName);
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

void OpenIn(const std::filesystem::path& libraryFile, FolderQuery localData) noexcept {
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
