// TCP client sockets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class SocketHandle : std::uint64_t { Invalid = ~std::uint64_t{0} };

// Initialises Windows Sockets 2.2 once per process; does nothing on Linux. If it fails, every other socket call fails.
// Any thread.
void StartSockets() noexcept;

enum class ConnectOutcome {
  Connected,
  NotResolved,  // no address found for host and port
  NoSocket,     // the socket could not be created
  Refused,      // the connection attempt failed
};

// Resolves `host` (IPv4) and the decimal `port`, and connects to the first address by TCP. `socket` receives the
// connection, or `Invalid` on failure. Blocks until the outcome is known. Any thread.
[[nodiscard]] ConnectOutcome ConnectStream(const char* host, const char* port, SocketHandle& socket) noexcept;

enum class ReceiveOutcome {
  Bytes,       // `Received::size` bytes arrived, at least 1
  Closed,      // the peer closed its side, or this side was shut down
  WouldBlock,  // nothing yet; try again
  Failed,      // the connection is broken
};

struct Received {
  ReceiveOutcome outcome;
  std::size_t size;
};

// Waits until bytes arrive and stores at most `capacity` of them in `buffer`. One receiving thread per socket.
[[nodiscard]] Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept;

// Limits how long `Send` waits while the peer accepts no data. Without a limit `Send` waits forever. Call this before
// the first `Send`.
void LimitSends(SocketHandle socket, unsigned milliseconds) noexcept;

enum class SendOutcome {
  Sent,      // all bytes were sent
  TimedOut,  // the peer accepted no data within the time limit
  Broken,    // the connection was lost or shut down
};

// Sends all `size` bytes. Blocks while the peer's window is full. If the outcome is not `Sent`, some of the bytes may
// have been sent; after `TimedOut` the caller must shut the connection down. Raises no signal. On each socket, one
// thread at a time may send while another receives.
SendOutcome Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept;

// Ends the connection in both directions. A thread blocked in `Receive` or `Send` then returns. The handle is not
// reused until `Close`, so a receiving thread can't read from a newer connection by mistake. Any thread.
void ShutDown(SocketHandle socket) noexcept;

// Releases the handle. Nothing may use it afterwards. `Invalid` is ignored. Any thread.
void Close(SocketHandle socket) noexcept;

}  // namespace platform
