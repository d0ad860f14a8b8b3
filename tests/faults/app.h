// The app's end of the connection, in the bridge's own process.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app_network {

// Accepts or refuses the bridge's connections, to any address. Refusing also ends a waiting one.
void TakeConnections(bool taken);

// The app's end of the waiting connection; -1 when there is none. Bytes arrive as soon as they are sent.
int NextConnection();

}  // namespace app_network

class App {
 public:
  // Makes the app accept connections, as it does at first. Leaving drops the current one.
  void Arrive() { app_network::TakeConnections(true); }
  void Leave() {
    Drop();
    app_network::TakeConnections(false);
  }

  // Receives what has been sent, notices the end of a connection and accepts a new one.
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

  // Sends bytes; lost without a connection.
  void Send(std::string_view bytes) {
    Poll();
    send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  // The messages received since the last call, of any connection.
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
