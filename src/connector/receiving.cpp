#include <array>
#include <exception>

#include "connector/connector.h"
#include "support/log.h"

namespace {

void LogRunError(const std::exception& error) noexcept {
  Log::Write(LogLevel::Verb, "Run error: %s", error.what());
}

}  // namespace

bool Connector::ReceiveOnce() {
  const auto connection = ConnectionToReceive();
  if (!connection) {
    return false;
  }
  if (const char* const reason = ReceiveFrom(*connection)) {
    try {
      Disconnect(connection, reason);
    } catch (const std::exception& error) {
      LogRunError(error);  // it is disconnected; only the line that says so is missing
    }
  }
  return true;
}

// Whether the task ends and whether a newer connection needs a task is decided under one lock: no connection is left
// without one, and none gets two.
std::shared_ptr<StreamSocket> Connector::ConnectionToReceive() {
  const std::lock_guard hold(connectionLock);
  receiving = socket != nullptr;
  return socket;
}

const char* Connector::ReceiveFrom(StreamSocket& connection) {
  std::array<char, 8192> buffer;  // not set: that would take longer than to read a message into it
  const platform::Received received = connection.Receive(buffer.data(), buffer.size());
  switch (received.outcome) {
    case platform::ReceiveOutcome::Bytes:
      HandleChunk(connection, {buffer.data(), received.size});
      break;
    case platform::ReceiveOutcome::WouldBlock:
      break;
    case platform::ReceiveOutcome::Closed:
      return "connection closed";
    case platform::ReceiveOutcome::Failed:
      return "recv failed";
  }
  return nullptr;
}

// An error costs the rest of the chunk, not the connection.
void Connector::HandleChunk(StreamSocket& connection, std::string_view received) {
  try {
    for (const std::string_view message : receiveBuffer.Extract(received)) {
      HandleMessage(connection, message);
    }
  } catch (const std::exception& error) {
    LogRunError(error);
  }
}
