// Accepts connections on the loopback interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <boost/asio.hpp>  // must follow <utility>, which it uses but does not include

namespace kestrune {

// Use it on the context's thread, or before the context runs.
class Listener {
 public:
  // `adopt` is called with every accepted connection.
  Listener(boost::asio::io_context& context, std::function<void(boost::asio::ip::tcp::socket)> adopt)
      : acceptor(context), pause(context), onConnection(std::move(adopt)) {}

  // Listens on 127.0.0.1 at `port`; for port 0 the system picks one. Returns an error message; empty on success.
  [[nodiscard]] std::string Open(std::uint16_t port);

  void Close();

  [[nodiscard]] bool IsOpen() const { return acceptor.is_open(); }

  // Returns the port that the listener uses. Call this only while the listener is open.
  [[nodiscard]] std::uint16_t Port() const { return acceptor.local_endpoint().port(); }

 private:
  void AcceptNext();

  boost::asio::ip::tcp::acceptor acceptor;
  boost::asio::steady_timer pause;
  std::function<void(boost::asio::ip::tcp::socket)> onConnection;
};

}  // namespace kestrune
