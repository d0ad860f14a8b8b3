#include "tests/faults/app.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "tests/faults/system_calls.h"

namespace {

// A name of this process in a space of names without files.
sockaddr_un Endpoint(socklen_t& size) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "bridge_faults_%d", getpid());
  size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(length));
  return address;
}

}  // namespace

App::App() {
  socklen_t size = 0;
  const sockaddr_un address = Endpoint(size);
  system_calls::LeadConnectionsTo(reinterpret_cast<const sockaddr*>(&address), size);
  Arrive();
}

App::~App() {
  Leave();
}

void App::Arrive() {
  socklen_t size = 0;
  const sockaddr_un address = Endpoint(size);
  listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 || listen(listener, 8) != 0) {
    std::perror("the app's end can't be made");
    std::abort();
  }
}

void App::Leave() {
  Drop();
  close(listener);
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
    const int next = connection < 0 ? accept(listener, nullptr, nullptr) : -1;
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
