#include "connector/stream_socket.h"

#include "support/config.h"
#include "support/log.h"

namespace {

// As long as a request may wait for its answer. An app that reads nothing for this long must not block the worker any
// longer.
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
  // Logged before the shutdown, since the receive task logs the close as soon as the connection is shut down.
  if (BridgeConfig::LogConnectionEvents()) {
    Log::Write(LogLevel::Warn, "[Kestrune] The app stopped reading: nothing could be sent for %u s",
               kSendLimitMs / 1000);
  }
  ShutDown();
}

void StreamSocket::ShutDown() noexcept {
  platform::ShutDown(handle);
}
