// The app's end of the link: listens on the loopback address and talks to one bridge at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "standin/kestrune/protocol.h"

namespace kestrune {

inline constexpr std::uint16_t kAppPort = 33942;

// Any thread may call it, except from `onEvent`.
class Peer {
 public:
  // Closes everything silently; `onEvent` is not called afterwards.
  virtual ~Peer() = default;

  // Starts to accept connections on 127.0.0.1. A newer connection replaces the older one, and each is asked for the
  // game's state with id 0. Returns the reason for a failure; empty on success.
  [[nodiscard]] virtual std::string Listen(std::uint16_t port) = 0;

  // Takes no further connections; the current one stays.
  virtual void StopListening() = 0;

  // Ends the connection, if there is one. Returns after its event.
  virtual void Disconnect() = 0;

  // Sends `text` and a 0 byte. False when there is no connection.
  virtual bool Send(std::string text) = 0;

  [[nodiscard]] virtual bool IsConnected() const = 0;
};

// `onEvent` is called on the peer's own thread, for one event at a time, in order. It must not call the peer.
std::unique_ptr<Peer> MakePeer(std::function<void(const Event&)> onEvent);

}  // namespace kestrune
