#include "connector/stream_socket.h"

StreamSocket::~StreamSocket() {
  platform::Close(handle);
}

platform::ConnectOutcome StreamSocket::Connect(const char* host, const char* port) noexcept {
  return platform::ConnectStream(host, port, handle);
}

platform::Received StreamSocket::Receive(void* buffer, std::size_t capacity) noexcept {
  return platform::Receive(handle, buffer, capacity);
}

void StreamSocket::Send(std::string_view message) {
  const std::lock_guard hold(sendLock);
  platform::Send(handle, message.data(), message.size());
}

void StreamSocket::ShutDown() noexcept {
  platform::ShutDown(handle);
}
