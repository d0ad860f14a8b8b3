// A connection to the app, shared by several threads.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

#include "platform/sockets.h"

// Held by shared_ptr. Only the destructor closes the system's handle, so no newer connection can get the same handle
// while a thread still uses this one.
class StreamSocket {
 public:
  StreamSocket() = default;
  ~StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // Connects to `host` and the decimal `port`. Blocks. Called once, before the socket is shared.
  [[nodiscard]] platform::ConnectOutcome Connect(const char* host, const char* port) noexcept;

  // Waits until bytes arrive and stores at most `capacity` of them in `buffer`. Receive task.
  [[nodiscard]] platform::Received Receive(void* buffer, std::size_t capacity) noexcept;

  // Sends `message` without interleaving other threads' messages. If the connection breaks, the message is lost or cut
  // short. Blocks while the app does not read. After 15 s without progress, ends the connection and logs that as a
  // connection event. Any thread.
  void Send(std::string_view message);

  // Ends the connection. A thread blocked in `Receive` or `Send` then returns. Any thread.
  void ShutDown() noexcept;

 private:
  platform::SocketHandle handle = platform::SocketHandle::Invalid;
  std::mutex sendLock;  // only the log's lock is taken while it is held
};
