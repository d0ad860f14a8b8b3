// Takes connections on the loopback interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <boost/asio.hpp>  // after <utility>, which it uses

namespace kestrune {

// On the context's thread, or before it runs.
class Listener {
 public:
  // `adopt` is given every connection.
  Listener(boost::asio::io_context& context, std::function<void(boost::asio::ip::tcp::socket)> adopt)
      : acceptor(context), pause(context), onConnection(std::move(adopt)) {}

  // Listens on this port of 127.0.0.1, 0: one that the system picks. Empty on success, otherwise why not.
  [[nodiscard]] std::string Open(std::uint16_t port);

  void Close();

  [[nodiscard]] bool IsOpen() const { return acceptor.is_open(); }

  // While it is open.
  [[nodiscard]] std::uint16_t Port() const { return acceptor.local_endpoint().port(); }

 private:
  void AcceptNext();

  boost::asio::ip::tcp::acceptor acceptor;
  boost::asio::steady_timer pause;
  std::function<void(boost::asio::ip::tcp::socket)> onConnection;
};

}  // namespace kestrune
