#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <deque>
#include <string>
#include <string_view>
#include <thread>

#include "support/no_destructor.h"
#include "tests/connector/new_connector.h"
#include "tests/connector/settings.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr char kEchoRequest[] = R"({"type":240,"id":7})";
constexpr char kEchoReply[] = R"({"id":7,"type":241,"status":0})";

// The app, listening on a port of its own.
class App {
 public:
  App() : acceptor(context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), port(KeepPort()) {}

  tcp::socket Accept() { return acceptor.accept(); }
  // Resets what has not been accepted, and accepts no more.
  void Leave() { acceptor.close(); }
  const char* Port() const { return port; }

 private:
  // A connector's port text has to stay valid for ever.
  const char* KeepPort() const {
    static NoDestructor<std::deque<std::string>> ports;
    return ports->emplace_back(std::to_string(acceptor.local_endpoint().port())).c_str();
  }

  asio::io_context context;
  tcp::acceptor acceptor;
  const char* port;
};

// Calls `pass` again and again on a thread of its own until that goes out of scope.
template <class Pass>
std::jthread Repeating(Pass pass) {
  return std::jthread([pass](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pass();
    }
  });
}

std::string ReadMessage(tcp::socket& socket, std::string& received) {
  const std::size_t size = asio::read_until(socket, asio::dynamic_buffer(received), '\0');
  std::string message = received.substr(0, size - 1);
  received.erase(0, size);
  return message;
}

void ExpectEcho(tcp::socket& socket) {
  asio::write(socket, asio::buffer(std::string_view(kEchoRequest)));
  std::string received;
  while (ReadMessage(socket, received) != kEchoReply) {
  }
}

class ConnectorRace : public testing::Test {
 protected:
  ConnectorRace() { fake_settings::inForce.logTcpMessages = false; }

  App app;
  Connector& connector = NewConnector();
};

TEST_F(ConnectorRace, SurvivesHundredsOfConnectionsClosedAtOnce) {
  const std::jthread worker = Repeating([this] {
    connector.EnsureConnected(app.Port());
    connector.Respond(1, EffectStatus::Success, "");
    connector.SendGameUpdate(0, 1);
  });
  for (int i = 0; i < 300; ++i) {
    app.Accept();
  }
  tcp::socket socket = app.Accept();
  ExpectEcho(socket);
}

TEST_F(ConnectorRace, SendsWholeMessagesUntilTheAppCloses) {
  const std::string padding(500'000, 'x');  // so much in all that a sender has to wait in the middle of a message
  const std::string first = R"({"id":1, "status":0,"message":")" + padding + R"("})";
  const std::string second = R"({"id":2, "status":6, "timeRemaining":5,"message":")" + padding + R"("})";
  const std::jthread worker = Repeating([&] {
    connector.EnsureConnected(app.Port());
    if (const auto command = connector.PopCommand()) {
      connector.ForgetCommand(command->id);
    }
    connector.Respond(1, EffectStatus::Success, padding);
  });
  const std::jthread timer = Repeating([&] { connector.Respond(2, EffectStatus::Paused, padding, 5); });
  for (int round = 0; round < 3; ++round) {
    tcp::socket socket = app.Accept();
    std::string requests;
    for (int i = 0; i < 50; ++i) {
      requests += kEchoRequest;
      requests += R"({"id":3,"type":1,"code":"giant"})";
    }
    asio::write(socket, asio::buffer(requests));
    std::string received;
    for (int answers = 0; answers < 25;) {
      const std::string message = ReadMessage(socket, received);
      if (message == kEchoReply) {
        continue;
      }
      ASSERT_TRUE(message == first || message == second) << message.substr(0, 100);
      ++answers;
    }
  }
  app.Leave();  // a sender would wait for a connection that nobody has accepted to be given up
}

}  // namespace
