#include "standin/kestrune/listener.h"

#include <fmt/format.h>

#include <chrono>

namespace kestrune {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

constexpr auto kPauseAfterFailure = std::chrono::milliseconds(100);

std::string ListenProblem(const error_code& error, std::uint16_t port) {
  // Windows reports access_denied for a port that another program holds exclusively.
  if (error == asio::error::address_in_use || error == asio::error::access_denied) {
    return fmt::format("port {} is in use: is another Kestrune running?", port);
  }
  return fmt::format("can't listen on port {}: {}", port, error.message());
}

}  // namespace

std::string Listener::Open(std::uint16_t port) {
  const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  error_code error;
  acceptor.open(endpoint.protocol(), error);
  if (!error && KESTRUNE_REUSES_ADDRESS) {
    acceptor.set_option(asio::socket_base::reuse_address(true), error);
  }
  if (!error) {
    acceptor.bind(endpoint, error);
  }
  if (!error) {
    acceptor.listen(asio::socket_base::max_listen_connections, error);
  }
  if (error) {
    Close();
    return ListenProblem(error, port);
  }
  AcceptNext();
  return {};
}

void Listener::Close() {
  error_code ignored;
  acceptor.close(ignored);
  pause.cancel();
}

void Listener::AcceptNext() {
  acceptor.async_accept([this](error_code error, asio::ip::tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor.is_open()) {
      return;
    }
    if (!error) {
      onConnection(std::move(socket));
      AcceptNext();
      return;
    }
    // The system may be out of file descriptors. Try again after a pause.
    pause.expires_after(kPauseAfterFailure);
    pause.async_wait([this](error_code cancelled) {
      if (!cancelled) {
        AcceptNext();
      }
    });
  });
}

}  // namespace kestrune
