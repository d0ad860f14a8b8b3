#include "connector/stream_socket.h"

#include "support/config.h"
#include "support/log.h"

namespace {

// Limits how long an app that does not read can block the worker. Equal to the time limit for requests.
constexpr unsigned kSendLimitMs = 15'000;

}  // namespace

StreamSocket::~StreamSocket() {
  platform::Close(handle);
}

platform::ConnectOutcome StreamSocket::Connect(const char* host, const char* port) noexcept {
  const platform::ConnectOutcome outcome = platform::ConnectStream(host, port, handle);
  if (outcome == platform::ConnectOutcome::Connected) {
    platform::LimitSends(handle, kSendLimitMs);
  }
  return outcome;
}

platform::Received StreamSocket::Receive(void* buffer, std::size_t capacity) noexcept {
  return platform::Receive(handle, buffer, capacity);
}

void StreamSocket::Send(std::string_view message) {
  const std::lock_guard hold(sendLock);
  if (platform::Send(handle, message.data(), message.size()) != platform::SendOutcome::TimedOut) {
    return;
  }
  // Logged before the shutdown, so that this line comes before the receive task's line about the close.
  if (BridgeConfig::LogConnectionEvents()) {
    Log::Write(LogLevel::Warn, "[Kestrune] The app stopped reading: nothing could be sent for %u s",
               kSendLimitMs / 1000);
  }
  ShutDown();
}

void StreamSocket::ShutDown() noexcept {
  platform::ShutDown(handle);
}
