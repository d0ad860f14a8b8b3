// Taking connections on the loopback interface.
#pragma once

#include <asio.hpp>
#include <cstdint>
#include <functional>
#include <string>

namespace kestrune {

// Opens `acceptor`, a closed one, on this port of 127.0.0.1; 0 is one that the system picks. Empty on success;
// otherwise why not, and it is closed. On the thread that the acceptor belongs to.
[[nodiscard]] std::string ListenOnLoopback(asio::ip::tcp::acceptor& acceptor, std::uint16_t port);

// Gives `adopt` every connection that comes to `acceptor`, an open one, until that is closed. When the system can't
// give one, for want of descriptors perhaps, it rests with `pause` before it tries again; whoever closes the acceptor
// cancels `pause`. Both outlive the acceptor's thread, the one that this is called on.
void AcceptAll(asio::ip::tcp::acceptor& acceptor, asio::steady_timer& pause,
               std::function<void(asio::ip::tcp::socket)> adopt);

}  // namespace kestrune
