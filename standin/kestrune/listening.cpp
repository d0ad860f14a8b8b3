#include "standin/kestrune/listening.h"

#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

std::string ListenProblem(const asio::error_code& error, std::uint16_t port) {
  const std::string place = Joined({"port ", std::to_string(port)});
  // A port that another program holds for itself alone is refused as forbidden on Windows.
  if (error == asio::error::address_in_use || error == asio::error::access_denied) {
    return Joined({place, " is in use: is another Kestrune running?"});
  }
  return Joined({"can't listen on ", place, ": ", error.message()});
}

}  // namespace

std::string ListenOnLoopback(asio::ip::tcp::acceptor& acceptor, std::uint16_t port) {
  const asio::ip::tcp::endpoint place(asio::ip::address_v4::loopback(), port);
  asio::error_code error;
  acceptor.open(place.protocol(), error);
  if (!error && KESTRUNE_REUSES_ADDRESS) {
    acceptor.set_option(asio::socket_base::reuse_address(true), error);
  }
  if (!error) {
    acceptor.bind(place, error);
  }
  if (!error) {
    acceptor.listen(asio::socket_base::max_listen_connections, error);
  }
  if (!error) {
    return {};
  }
  asio::error_code ignored;
  acceptor.close(ignored);
  return ListenProblem(error, port);
}

}  // namespace kestrune
