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

// Repeats `pass` on another thread until the thread goes out of scope.
template <class Pass>
std::jthread Repeat(Pass pass) {
  return std::jthread([pass](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pass();
    }
  });
}

std::string ReadMessage(tcp::socket& socket, std::string& received) {
  const std::size_t size = asio::read_until(socket, asio::dynamic_buffer(received), '\0');
  const std::string message = received.substr(0, size - 1);
  received.erase(0, size);
  return message;
}

// A connector's port text must stay valid.
const char* KeepForEver(const std::string& port) {
  static NoDestructor<std::deque<std::string>> ports;
  return ports->emplace_back(port).c_str();
}

class ConnectorRace : public testing::Test {
 protected:
  ConnectorRace() { fake_settings::inForce.logTcpMessages = false; }

  asio::io_context context;
  tcp::acceptor app{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
  const char* const port = KeepForEver(std::to_string(app.local_endpoint().port()));
  Connector& connector = NewConnector();
};

TEST_F(ConnectorRace, SurvivesHundredsOfConnectionsClosedAtOnce) {
  const std::jthread worker = Repeat([this] {
    connector.EnsureConnected(port);
    connector.Respond(1, EffectStatus::Success, "");
    connector.SendGameUpdate(0, 1);
  });
  for (int i = 0; i < 300; ++i) {
    app.accept();
  }
  tcp::socket socket = app.accept();
  asio::write(socket, asio::buffer(std::string_view(kEchoRequest)));
  std::string received;
  while (ReadMessage(socket, received) != kEchoReply) {
  }
}

TEST_F(ConnectorRace, SendsWholeMessagesUntilTheAppCloses) {
  const std::string padding(500'000, 'x');  // a sender has to wait in the middle of a message
  const std::string first = R"({"id":1, "status":0,"message":")" + padding + R"("})";
  const std::string second = R"({"id":2, "status":6, "timeRemaining":5,"message":")" + padding + R"("})";
  const std::jthread worker = Repeat([&] {
    connector.EnsureConnected(port);
    if (const auto command = connector.PopCommand()) {
      connector.ForgetCommand(command->id);
    }
    connector.Respond(1, EffectStatus::Success, padding);
  });
  const std::jthread timer = Repeat([&] { connector.Respond(2, EffectStatus::Paused, padding, 5); });
  for (int round = 0; round < 3; ++round) {
    tcp::socket socket = app.accept();
    for (int i = 0; i < 50; ++i) {
      asio::write(socket, asio::buffer(std::string(kEchoRequest) + R"({"id":3,"type":1,"code":"giant"})"));
    }
    std::string received;
    for (int answers = 0; answers < 25;) {
      const std::string message = ReadMessage(socket, received);
      ASSERT_TRUE(message == kEchoReply || message == first || message == second) << message.substr(0, 100);
      answers += message == kEchoReply ? 0 : 1;
    }
  }
  app.close();  // resets what was not accepted, so that no sender waits for it
}

}  // namespace
