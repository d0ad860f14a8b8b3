#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <future>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using platform::ConnectOutcome;
using platform::SendOutcome;
using platform::SocketHandle;

// A listener on 127.0.0.1, on a port that the system picks.
class Sockets : public testing::Test {
 protected:
  Sockets() { platform::StartSockets(); }
  ~Sockets() override { platform::Close(socket); }

  // Connects `socket`. Returns the other end of the connection.
  tcp::socket Connect() {
    platform::Close(socket);
    EXPECT_EQ(platform::ConnectStream("127.0.0.1", port.c_str(), socket), ConnectOutcome::Connected);
    return listener.accept();
  }

  asio::io_context context;
  tcp::acceptor listener{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
  const std::string port = std::to_string(listener.local_endpoint().port());
  SocketHandle socket = SocketHandle::Invalid;
};

TEST_F(Sockets, SendTimesOutWhenThePeerDoesNotRead) {
  tcp::socket peer = Connect();
  platform::LimitSends(socket, 50);
  std::vector<char> piece(1 << 20);
  std::size_t sent = 0;
  SendOutcome outcome;
  while ((outcome = platform::Send(socket, piece.data(), piece.size())) == SendOutcome::Sent) {
    ASSERT_LT(++sent, 1000U) << "more than any system buffers";
  }
  EXPECT_EQ(outcome, SendOutcome::TimedOut);
  platform::ShutDown(socket);
  boost::system::error_code end;
  std::size_t received = 0;
  while (const std::size_t size = peer.read_some(asio::buffer(piece), end)) {
    received += size;
  }
  EXPECT_GE(received, sent * piece.size()) << "what was reported as sent arrives";
}

TEST_F(Sockets, ShutDownWakesAReceiver) {
  for (int round = 0; round < 50; ++round) {
    tcp::socket peer = Connect();
    auto outcome = std::async(std::launch::async, [this] {
      char byte = 0;
      EXPECT_EQ(platform::Send(socket, &byte, 1), SendOutcome::Sent);  // signals that Receive is called next
      return platform::Receive(socket, &byte, 1).outcome;
    });
    char byte = 0;
    asio::read(peer, asio::buffer(&byte, 1));
    platform::ShutDown(socket);
    EXPECT_EQ(outcome.get(), platform::ReceiveOutcome::Closed);
    EXPECT_EQ(platform::Send(socket, "bytes", 5), SendOutcome::Broken);
  }
}

TEST_F(Sockets, ConnectReportsWhyItFailed) {
  listener.close();
  const std::tuple<std::string, std::string, ConnectOutcome> cases[] = {
      {"127.0.0.1", port, ConnectOutcome::Refused},
      {"127.0.0.1", "no such port", ConnectOutcome::NotResolved},
      {"no such host", port, ConnectOutcome::NotResolved},
      {"::1", port, ConnectOutcome::NotResolved},
  };
  for (const auto& [host, service, outcome] : cases) {
    socket = SocketHandle{1};
    EXPECT_EQ(platform::ConnectStream(host.c_str(), service.c_str(), socket), outcome) << host;
    EXPECT_EQ(socket, SocketHandle::Invalid) << host;
  }
}

}  // namespace
