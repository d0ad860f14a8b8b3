#include <chrono>
#include <exception>
#include <utility>

#include "connector/connector.h"
#include "connector/tasks.h"
#include "platform/clock.h"
#include "support/config.h"
#include "support/log.h"
#include "support/utf.h"

namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr std::int64_t kRetryDelayNanoseconds = 2'000 * platform::kNanosecondsPerMillisecond;

void LogEvent(std::string_view text) {
  if (BridgeConfig::LogConnectionEvents()) {
    Log::WriteWide(LogKind::Connection, ToUtf16(text));
  }
}

void LogConnectError(const std::exception& error) noexcept {
  Log::Write(LogLevel::Verb, "Connect error: %s\n", error.what());
}

bool HasFinished(const std::future<void>& task) {
  return task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

Connector::Connector() : startTime(platform::SteadyNanoseconds()) {
  platform::StartSockets();
}

std::int64_t Connector::ElapsedMs() const noexcept {
  return (platform::SteadyNanoseconds() - startTime) / platform::kNanosecondsPerMillisecond;
}

bool Connector::IsConnected() const noexcept {
  const std::lock_guard hold(connectionLock);
  return socket != nullptr && !connecting;
}

void Connector::EnsureConnected(const char* port) noexcept {
  try {
    if (const auto stopped = ConnectionWithoutTask()) {
      Disconnect(stopped, "recv thread stopped");
    }
    if (!ClaimAttempt()) {
      return;
    }
    LogEvent("[Kestrune] Connecting to Kestrune...\n");
    const std::lock_guard hold(connectionLock);
    connectTask = Launch([this, port] {
      Connect(port);
      return false;
    });
  } catch (const std::exception& error) {
    LogConnectError(error);
    AbandonAttempt();
  }
}

std::shared_ptr<StreamSocket> Connector::ConnectionWithoutTask() const {
  const std::lock_guard hold(connectionLock);
  return connecting || (receiving && timerRunning) ? nullptr : socket;
}

bool Connector::ClaimAttempt() {
  std::future<void> finished;
  const std::lock_guard hold(connectionLock);
  if (socket != nullptr || connecting) {
    return false;
  }
  if (connectTask.valid()) {
    if (!HasFinished(connectTask)) {
      return false;
    }
    finished = std::move(connectTask);
  }
  if (lastConnectFailure != 0 && platform::SteadyNanoseconds() - lastConnectFailure < kRetryDelayNanoseconds) {
    return false;
  }
  connecting = true;
  return true;
}

void Connector::Connect(const char* port) noexcept {
  try {
    if (OpenConnection(port)) {
      return;
    }
  } catch (const std::exception& error) {
    LogConnectError(error);
  }
  AbandonAttempt();
}

bool Connector::OpenConnection(const char* port) {
  const auto opened = std::make_shared<StreamSocket>();
  const platform::ConnectOutcome outcome = opened->Connect(kHost, port);
  if (outcome == platform::ConnectOutcome::Refused) {
    RecordRefusal();
  }
  if (outcome != platform::ConnectOutcome::Connected) {
    return false;
  }
  LogEvent("[Kestrune] Connected to Kestrune\n");
  BringUp(opened);
  return true;
}

void Connector::RecordRefusal() {
  {
    const std::lock_guard hold(connectionLock);
    lastConnectFailure = platform::SteadyNanoseconds();
  }
  LogEvent("[Kestrune] TCP connect failed (is Kestrune running with " + BridgeConfig::PackName() + " pack loaded?)\n");
}

void Connector::BringUp(const std::shared_ptr<StreamSocket>& opened) {
  std::future<void> endedReceiveTask;
  std::future<void> endedTimerTask;
  const std::lock_guard hold(connectionLock);
  socket = opened;
  lastConnectFailure = 0;
  endedReceiveTask = StartTask(receiveTask, receiving, &Connector::Run);
  endedTimerTask = StartTask(timerTask, timerRunning, &Connector::RunTimer);
  connecting = false;
}

std::future<void> Connector::StartTask(std::future<void>& task, bool& running, bool (Connector::*step)()) {
  if (running) {
    return {};
  }
  const auto watched = [this, &running, step] {
    try {
      return (this->*step)();
    } catch (...) {
      const std::lock_guard hold(connectionLock);
      running = false;
      throw;
    }
  };
  std::future<void> ended = std::exchange(task, Launch(watched));
  running = true;
  return ended;
}

std::future<void> Connector::Launch(std::function<bool()> step) {
  try {
    return StartRepeating(std::move(step));
  } catch (...) {
    lastConnectFailure = platform::SteadyNanoseconds();
    throw;
  }
}

// Also closes the attempt's connection, if it was already open.
void Connector::AbandonAttempt() noexcept {
  std::shared_ptr<StreamSocket> abandoned;
  {
    const std::lock_guard hold(connectionLock);
    abandoned = std::exchange(socket, nullptr);
    connecting = false;
  }
  if (abandoned) {
    abandoned->ShutDown();
  }
}

void Connector::Disconnect(const std::shared_ptr<StreamSocket>& connection, const char* reason) {
  std::future<void> finished;
  {
    const std::lock_guard hold(connectionLock);
    if (socket != connection) {
      return;
    }
    socket = nullptr;
    finished = std::move(connectTask);
  }
  connection->ShutDown();
  LogEvent(std::string("[Kestrune] TCP disconnected (") + reason + ") — will retry\n");
}

std::shared_ptr<StreamSocket> Connector::CurrentConnection() const {
  const std::lock_guard hold(connectionLock);
  return socket;
}
