// The app's end of the connection, in the bridge's own process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Whether it takes connections. Leaving drops the one it has.
  void Arrive();
  void Leave();

  // Takes a new connection and what has been sent, and notices the end of an old one.
  void Look();

  [[nodiscard]] bool IsConnected() const { return connection >= 0; }
  // Sends bytes; lost without a connection.
  void Send(std::string_view bytes);
  // The messages received since the last ask, of whatever connection, and how many connections there have been.
  std::vector<std::string> TakeMessages();
  [[nodiscard]] int Connections() const { return connections; }

 private:
  void Drop();

  int connection = -1;
  int connections = 0;
  std::string received;
};
