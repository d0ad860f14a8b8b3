// The app's end of a connection over loopback.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <boost/asio.hpp>  // must follow <utility>, which it uses but does not include

class LoopbackApp {
 public:
  LoopbackApp()
      : acceptor(context, {boost::asio::ip::address_v4::loopback(), 0}),
        port(std::to_string(acceptor.local_endpoint().port())),
        socket(context) {}

  // The port to connect to. The pointer is valid as long as this object exists.
  [[nodiscard]] const char* Port() const { return port.c_str(); }

  // Waits for a connection, closes the previous one and turns off Nagle's algorithm.
  void Accept() {
    socket = acceptor.accept();
    socket.set_option(boost::asio::ip::tcp::no_delay(true));
  }

  void Send(std::string_view bytes) { boost::asio::write(socket, boost::asio::buffer(bytes)); }

  // Waits for at least one byte and returns the received bytes. They are valid until the next `Receive`.
  std::string_view Receive() { return {buffer, socket.receive(boost::asio::buffer(buffer))}; }

  // Waits for exactly `size` bytes and discards them.
  void Receive(std::size_t size) { boost::asio::read(socket, boost::asio::buffer(buffer, size)); }

 private:
  boost::asio::io_context context;
  boost::asio::ip::tcp::acceptor acceptor;
  std::string port;
  boost::asio::ip::tcp::socket socket;
  char buffer[65536];
};
