// Measures writing a log line from one thread and from two, compared with a bare write of the same bytes and with
// spdlog.
#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "support/log.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFormat[] = "timed %u (%s): paused, state=%s (%d ms left)";
constexpr char kCode[] = "enemy_speed_double";
constexpr char kState[] = "SafeArea";

// The folder for all logs, so that they are on the same file system.
const fs::path& Folder() {
  static const fs::path folder = [] {
    char name[] = "/tmp/bench_log_line.XXXXXX";
    if (mkdtemp(name) == nullptr) {
      std::abort();
    }
    return fs::path(name);
  }();
  return folder;
}

// The line that WriteBare writes, in the format of the log's own lines.
const std::string& Line() {
  static const std::string line = [] {
    char message[100];
    const int length = std::snprintf(message, sizeof message, kFormat, 4711U, kCode, kState, 29900);
    return "[2026-11-24 22:30:00] [VERB] " + std::string(message, static_cast<std::size_t>(length)) + "\n";
  }();
  return line;
}

// Empties the log after a benchmark, so that each one starts with an empty file.
void Truncate(const fs::path& file) {
  fs::resize_file(file, 0);
}

void WriteBare(benchmark::State& state) {
  static platform::FileHandle file = platform::FileHandle::Invalid;
  const fs::path path = Folder() / "bare";
  if (state.thread_index() == 0) {
    file = platform::CreateOrTruncate(path);
  }
  for (auto iteration : state) {
    platform::Append(file, Line().data(), Line().size());
  }
  if (state.thread_index() == 0) {
    platform::Close(file);
    Truncate(path);
  }
  state.SetItemsProcessed(state.iterations());
}

void WriteLog(benchmark::State& state) {
  if (state.thread_index() == 0) {
    Log::OpenIn(Folder() / "library", []() noexcept { return platform::Path(); });
  }
  for (auto iteration : state) {
    Log::Write(LogLevel::Verb, kFormat, 4711U, kCode, kState, 29900);
  }
  if (state.thread_index() == 0) {
    Log::Close();
    Truncate(Folder() / "duskhollow_ks_tcp.log");
  }
  state.SetItemsProcessed(state.iterations());
}

// spdlog is set to write each line before the call returns, as the bridge's log does.
void WriteBySpdlog(benchmark::State& state) {
  static std::shared_ptr<spdlog::logger> logger;
  const fs::path path = Folder() / "spdlog";
  if (state.thread_index() == 0) {
    logger =
        std::make_shared<spdlog::logger>("spdlog", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string()));
    logger->set_pattern("[%Y-%m-%d %H:%M:%S] [%l] %v");
    logger->flush_on(spdlog::level::info);
  }
  for (auto iteration : state) {
    logger->info("timed {} ({}): paused, state={} ({} ms left)", 4711U, kCode, kState, 29900);
  }
  if (state.thread_index() == 0) {
    logger.reset();
    Truncate(path);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(WriteBare)->Name("write")->ThreadRange(1, 2)->UseRealTime();
BENCHMARK(WriteLog)->Name("log")->ThreadRange(1, 2)->UseRealTime();
BENCHMARK(WriteBySpdlog)->Name("spdlog")->ThreadRange(1, 2)->UseRealTime();

}  // namespace

int main(int count, char** arguments) {
  benchmark::Initialize(&count, arguments);
  if (benchmark::ReportUnrecognizedArguments(count, arguments)) {
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(Folder());
}
