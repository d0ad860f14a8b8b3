// The app's end of the connection: listens on the loopback address and talks to one bridge at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "standin/kestrune/protocol.h"

namespace kestrune {

inline constexpr std::uint16_t kAppPort = 33942;

// Any thread may call these functions, except the peer's own thread, which calls `onEvent`.
class Peer {
 public:
  // Closes the connection and the listener without an event. `onEvent` is not called afterwards.
  virtual ~Peer() = default;

  // Starts to accept connections on 127.0.0.1. A new connection replaces the current one. When a bridge connects, the
  // peer asks it for the game's state, with request id 0. Returns an error message; empty on success.
  [[nodiscard]] virtual std::string Listen(std::uint16_t port) = 0;

  // Stops accepting connections. The current one stays open.
  virtual void StopListening() = 0;

  // Ends the connection, if there is one. Returns after `onEvent` has handled the `Disconnected` event.
  virtual void Disconnect() = 0;

  // Queues `text` and a 0 byte to be sent. Returns false if there is no connection.
  virtual bool Send(std::string text) = 0;

  [[nodiscard]] virtual bool IsConnected() const = 0;
};

// `onEvent` is called on the peer's own thread, for one event at a time, in order. It must not call the peer.
std::unique_ptr<Peer> MakePeer(std::function<void(const Event&)> onEvent);

}  // namespace kestrune
