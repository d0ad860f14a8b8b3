#include "standin/kestrune/listening.h"

#include <chrono>
#include <utility>

#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr auto kPauseAfterFailure = std::chrono::milliseconds(100);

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

void AcceptAll(asio::ip::tcp::acceptor& acceptor, asio::steady_timer& pause,
               std::function<void(asio::ip::tcp::socket)> adopt) {
  acceptor.async_accept(
      [&acceptor, &pause, adopt = std::move(adopt)](asio::error_code error, asio::ip::tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) {
          return;
        }
        if (!error) {
          adopt(std::move(socket));
          return AcceptAll(acceptor, pause, adopt);
        }
        pause.expires_after(kPauseAfterFailure);
        pause.async_wait([&acceptor, &pause, adopt](asio::error_code cancelled) {
          if (!cancelled) {
            AcceptAll(acceptor, pause, adopt);
          }
        });
      });
}

}  // namespace kestrune
