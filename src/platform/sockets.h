// The client side of one stream connection.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class SocketHandle : std::uint64_t { Invalid = ~std::uint64_t{0} };

// Initialises the socket library (Windows Sockets 2.2) once per process. The result is ignored, since every later call
// would fail too. Any thread.
void StartSockets() noexcept;

enum class ConnectOutcome {
  Connected,    // the connection is up
  NotResolved,  // host and port name no address
  NoSocket,     // no socket could be made
  Refused,      // the peer did not take the connection
};

// Resolves `host` (IPv4, TCP) and the decimal port text, and connects to the first address. `socket` receives the
// connection, or `Invalid` with any outcome but `Connected`. Blocks until the outcome is known; any thread.
[[nodiscard]] ConnectOutcome ConnectStream(const char* host, const char* port, SocketHandle& socket) noexcept;

enum class ReceiveOutcome {
  Bytes,       // `size` of `Received` is how many, at least 1
  Closed,      // the peer closed its side, or this side was shut down
  WouldBlock,  // nothing yet; try again
  Failed,      // the connection is broken
};

struct Received {
  ReceiveOutcome outcome;
  std::size_t size;
};

// Waits for bytes, at most `capacity` of them, and puts them in `buffer`. One thread per socket at a time.
[[nodiscard]] Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept;

// Bounds how long a `Send` on `socket` waits for a peer that takes nothing; without it, for ever. Before the first
// send.
void LimitSends(SocketHandle socket, unsigned milliseconds) noexcept;

enum class SendOutcome {
  Sent,      // all bytes have left
  TimedOut,  // the peer took no byte for the time limit
  Broken,    // the connection is broken
};

// Sends all `size` bytes, waiting while the peer's window is full. Unless `Sent`, a part may have left: after
// `TimedOut` the caller must shut the connection down. Raises no signal. One thread per socket at a time, beside a
// receiving one.
SendOutcome Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept;

// Ends the connection in both directions; a thread blocked in `Receive` on it returns. The handle stays taken until
// `Close`, so a reader can't meet a newer connection under the same number. Any thread.
void ShutDown(SocketHandle socket) noexcept;

// Gives the handle back to the system; nothing may use it afterwards. `Invalid` is ignored. Any thread.
void Close(SocketHandle socket) noexcept;

}  // namespace platform
