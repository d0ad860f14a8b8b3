// The app, in the same process as the bridge. It ignores what it receives: calls::events has the messages sent to it.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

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
    Receive();  // the system reports unread bytes as an error to the bridge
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

  void Send(std::string_view bytes) { send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

 private:
  void Receive() {
    char bytes[4096];
    while (IsConnected()) {
      const ssize_t size = recv(connection, bytes, sizeof bytes, MSG_DONTWAIT);
      if (size < 0 && errno == EAGAIN) {
        return;
      }
      if (size <= 0) {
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
};
