// The app's end of the link: listens on the loopback address and talks to one bridge at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "standin/kestrune/protocol.h"

namespace kestrune {

inline constexpr std::uint16_t kAppPort = 33942;

// Any thread, except in `onEvent`.
class Peer {
 public:
  // `onEvent` is called on the peer's own thread, for one event at a time, in order. It must not call the peer.
  explicit Peer(std::function<void(Event)> onEvent);

  // Closes everything silently; `onEvent` is not called afterwards.
  ~Peer();

  // Takes connections on 127.0.0.1 from now on, a newer one replacing the older, and asks each for the game's state
  // with id 0. Empty on success, otherwise why not.
  [[nodiscard]] std::string Listen(std::uint16_t port);

  // Takes no further connections; the current one stays.
  void StopListening();

  // Ends the connection, if there is one. Returns after its event.
  void Disconnect();

  // Sends `text` and a 0 byte. False when there is no connection.
  bool Send(std::string text);

  [[nodiscard]] bool IsConnected() const;

 private:
  class Network;
  std::unique_ptr<Network> network;
};

}  // namespace kestrune
