// The app, in the same process as the bridge. It ignores what it receives: calls::events has the messages sent to it.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "tests/faults/calls.h"

namespace app {

inline constinit bool accepts = true;   // while false, the bridge can't connect
inline constinit bool isStuck = false;  // until the next connection: the app does not read, so sends time out
inline constinit int connection = -1;   // the app's end, or -1 if the app is not connected

inline void Drop() {
  if (connection >= 0) {
    calls::Record("connection", "ends");
    close(std::exchange(connection, -1));
  }
}

// Connects the bridge's socket to the app. Bytes that either end sends arrive at once. Returns false if the app
// refuses.
inline bool Connect(int socket) {
  int ends[2];
  if (!accepts || socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
    return false;
  }
  Drop();
  dup2(ends[0], socket);
  close(ends[0]);
  connection = ends[1];
  isStuck = false;
  calls::Record("connection", "begins");
  return true;
}

// Receives all bytes sent so far. Drops the connection if the bridge has closed it.
inline void Receive() {
  char bytes[4096];
  while (connection >= 0) {
    const ssize_t size = recv(connection, bytes, sizeof bytes, MSG_DONTWAIT);
    if (size < 0 && errno == EAGAIN) {
      return;
    }
    if (size <= 0) {
      Drop();
    }
  }
}

}  // namespace app
