#include "tests/faults/app.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "tests/faults/system_calls.h"

App::App() {
  Arrive();
}

App::~App() {
  Leave();
}

void App::Arrive() {
  system_calls::TakeConnections(true);
}

void App::Leave() {
  Drop();
  system_calls::TakeConnections(false);
}

void App::Drop() {
  if (connection >= 0) {
    close(connection);
    connection = -1;
  }
}

void App::Look() {
  for (;;) {
    char bytes[4096];
    ssize_t size;
    while (connection >= 0 && (size = recv(connection, bytes, sizeof bytes, MSG_DONTWAIT)) != -1) {
      if (size == 0) {
        Drop();
      } else {
        received.append(bytes, static_cast<std::size_t>(size));
      }
    }
    if (connection >= 0 && errno != EAGAIN) {
      Drop();
    }
    const int next = connection < 0 ? system_calls::NextConnection() : -1;
    if (next < 0) {
      return;
    }
    connection = next;
    ++connections;
  }
}

void App::Send(std::string_view bytes) {
  Look();
  if (connection >= 0 && send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
    Drop();
  }
}

std::vector<std::string> App::TakeMessages() {
  Look();
  std::vector<std::string> messages;
  for (std::size_t end = received.find('\0'); end != std::string::npos; end = received.find('\0')) {
    messages.push_back(received.substr(0, end));
    received.erase(0, end + 1);
  }
  return messages;
}
