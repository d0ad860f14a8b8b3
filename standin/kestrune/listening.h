// Taking connections on the loopback interface.
#pragma once

#include <asio.hpp>
#include <cstdint>
#include <string>

namespace kestrune {

// Opens `acceptor`, a closed one, on this port of 127.0.0.1; 0 is one that the system picks. Empty on success;
// otherwise why not, and it is closed. On the thread that the acceptor belongs to.
[[nodiscard]] std::string ListenOnLoopback(asio::ip::tcp::acceptor& acceptor, std::uint16_t port);

}  // namespace kestrune
