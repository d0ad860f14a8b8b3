#include "tests/connector/fake_support.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "support/no_destructor.h"

namespace fake_support {
namespace {

struct State {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<LogLine> lines;
  std::u16string heldLine;
  BridgeSettings settings;
  bool throwFromTrafficSetting = false;
};

State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

void Record(LogLevel level, std::u16string text) {
  State& state = TheState();
  std::unique_lock hold(state.lock);
  state.lines.push_back({level, text});
  state.changed.notify_all();
  state.changed.wait(hold, [&] { return text != state.heldLine; });
}

}  // namespace

void Reset() {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.lines.clear();
  state.settings = {};
}

std::vector<LogLine> Lines() {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  return state.lines;
}

void AwaitLine(std::u16string_view text, int times) {
  State& state = TheState();
  std::unique_lock hold(state.lock);
  const auto written = [&] {
    return std::count_if(state.lines.begin(), state.lines.end(),
                         [&](const LogLine& line) { return line.text == text; }) >= times;
  };
  if (!state.changed.wait_for(hold, std::chrono::minutes(1), written)) {
    throw std::runtime_error("waited in vain for a log line");
  }
}

void HoldLine(std::u16string_view text) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.heldLine = text;
}

void ReleaseLine() {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.heldLine.clear();
  state.changed.notify_all();
}

void SetSettings(const BridgeSettings& settings) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.settings = settings;
}

void ThrowFromNextTrafficSetting() {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.throwFromTrafficSetting = true;
}

}  // namespace fake_support

using fake_support::TheState;

namespace Log {

void Write(LogLevel level, const char* format, ...) noexcept {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  const std::string_view bytes(text);
  fake_support::Record(level, std::u16string(bytes.begin(), bytes.end()));
}

void WriteWide(int kind, std::u16string_view text) noexcept {
  fake_support::Record(kind == 1 ? LogLevel::Warn : LogLevel::Verb, std::u16string(text));
}

}  // namespace Log

namespace BridgeConfig {

bool LogTcpMessages() {
  const std::lock_guard hold(TheState().lock);
  if (std::exchange(TheState().throwFromTrafficSetting, false)) {
    throw 1;
  }
  return TheState().settings.logTcpMessages;
}

bool LogConnectionEvents() {
  const std::lock_guard hold(TheState().lock);
  return TheState().settings.logConnectionEvents;
}

const std::string& PackName() {
  return TheState().settings.packName;
}

}  // namespace BridgeConfig
