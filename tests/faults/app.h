// The app, in the same process as the bridge.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app_network {

// Sets whether the bridge can connect, to any address. Closes a connection that the app has not accepted yet.
void TakeConnections(bool taken);

// Returns the app's end of the waiting connection, or -1 if none waits. Bytes that either end sends arrive at once.
int NextConnection();

}  // namespace app_network

class App {
 public:
  // Arrive makes the app accept connections, which is also its initial state. Leave makes it refuse them and closes the
  // current one.
  void Arrive() { app_network::TakeConnections(true); }
  void Leave() {
    Drop();
    app_network::TakeConnections(false);
  }

  // Receives all bytes sent so far. If the connection has ended, accepts the next one.
  void Poll() {
    Receive();
    while (!IsConnected() && (connection = app_network::NextConnection()) >= 0) {
      ++connections;
      Receive();
    }
  }

  [[nodiscard]] bool IsConnected() const { return connection >= 0; }
  // Number of connections so far.
  [[nodiscard]] int Connections() const { return connections; }

  // Sends bytes. They are lost if there is no connection.
  void Send(std::string_view bytes) {
    Poll();
    send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  // Returns the messages received since the last call, on any connection.
  std::vector<std::string> TakeMessages() {
    Poll();
    std::vector<std::string> messages;
    for (std::size_t end = received.find('\0'); end != std::string::npos; end = received.find('\0')) {
      messages.push_back(received.substr(0, end));
      received.erase(0, end + 1);
    }
    return messages;
  }

 private:
  void Receive() {
    char bytes[4096];
    while (IsConnected()) {
      const ssize_t size = recv(connection, bytes, sizeof bytes, MSG_DONTWAIT);
      if (size > 0) {
        received.append(bytes, static_cast<std::size_t>(size));
      } else if (size < 0 && errno == EAGAIN) {
        return;
      } else {
        Drop();
      }
    }
  }

  void Drop() {
    if (IsConnected()) {
      close(std::exchange(connection, -1));
    }
  }

  int connection = -1;
  int connections = 0;
  std::string received;
};
