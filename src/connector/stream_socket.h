// One connection to the app, shared by the threads that use it.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

#include "platform/sockets.h"

// The last holder closes the system's handle. Until then no newer connection can get the same handle.
class StreamSocket {
 public:
  StreamSocket() = default;
  ~StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // Connects to `host` and the decimal `port`; blocks. Called once, before the socket is shared.
  [[nodiscard]] platform::ConnectOutcome Connect(const char* host, const char* port) noexcept;

  // Waits for bytes, at most `capacity` of them. Receive task.
  [[nodiscard]] platform::Received Receive(void* buffer, std::size_t capacity) noexcept;

  // Sends `message` in one piece, not mixed with other threads' messages. It is lost when the connection is broken.
  // Blocks while the app does not read; after 15 s without progress, logs that and ends the connection. Any thread.
  void Send(std::string_view message);

  // Ends the connection; a thread blocked in `Receive` or `Send` returns. Any thread.
  void ShutDown() noexcept;

 private:
  platform::SocketHandle handle = platform::SocketHandle::Invalid;
  std::mutex sendLock;  // no lock but the log's is taken under it
};
