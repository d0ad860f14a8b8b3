#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <string>
#include <thread>

#include "connector/connector.h"
#include "support/config.h"
#include "support/no_destructor.h"

namespace {

namespace asio = boost::asio;
using namespace std::string_literals;
using asio::ip::tcp;

// Repeats `pass` on another thread until the returned thread object is destroyed.
template <class Pass>
std::jthread Repeat(Pass pass) {
  return std::jthread([pass](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pass();
    }
  });
}

TEST(ConnectorRace, SendsWholeMessagesUntilTheAppCloses) {
  BridgeConfig::Load();  // not thread-safe
  asio::io_context context;
  tcp::acceptor app(context, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  static NoDestructor<std::string> port(std::to_string(app.local_endpoint().port()));  // attempts may outlive the test
  static NoDestructor<Connector> connector;
  const std::string echoReply = R"({"id":7,"type":241,"status":0})";
  const std::string padding(500'000, 'x');  // so long that a send blocks in the middle of a message
  const std::string first = R"({"id":1, "status":0,"message":")" + padding + R"("})";
  const std::string second = R"({"id":2, "status":6, "timeRemaining":5,"message":")" + padding + R"("})";
  const std::jthread worker = Repeat([&] {
    connector->EnsureConnected(port->c_str());
    if (const auto command = connector->PopCommand()) {
      connector->ForgetCommand(command->id);
    }
    connector->Respond(1, EffectStatus::Success, padding);
    connector->SendGameUpdate(0, 1);
  });
  const std::jthread timer = Repeat([&] { connector->Respond(2, EffectStatus::Paused, padding, 5); });
  for (int round = 0; round < 25; ++round) {
    tcp::socket socket = app.accept();
    if (round % 20 != 0) {
      continue;  // closes the connection at once
    }
    for (int i = 0; i < 50; ++i) {
      asio::write(socket, asio::buffer(R"({"type":240,"id":7}{"id":3,"type":1,"code":"giant"})"s));
    }
    std::string received;
    for (int answers = 0, echoes = 0; answers < 25 || echoes == 0;) {
      const std::size_t size = asio::read_until(socket, asio::dynamic_buffer(received), '\0');
      const std::string message = received.substr(0, size - 1);
      received.erase(0, size);
      const bool isAnswer = message == first || message == second;
      ASSERT_TRUE(isAnswer || message == echoReply || message == R"({"id":0,"type":253,"state":1})");
      answers += isAnswer ? 1 : 0;
      echoes += message == echoReply ? 1 : 0;
    }
  }
  app.close();  // resets connections that were not accepted, so that no send blocks on them
}

}  // namespace
