// In-memory sockets. The bridge and the app run on one thread, so no call blocks. Linked in place of
// platform/*/sockets.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sockets.h"

namespace fake_sockets {

// The app's end of one connection.
struct Peer {
  std::string incoming;  // for the bridge to receive; each receive returns as many bytes as fit into its buffer
  std::vector<std::string> sends;    // the bytes of each send that the test has not yet taken
  std::function<void()> afterSends;  // called at the end of each successful send, while the bridge holds its locks
  unsigned sendLimitMs = 0;          // time limit of the bridge's sends; 0 if none
  bool closed = false;               // the bridge receives `incoming`, then the end of the stream; sends still succeed
  bool broken = false;               // all receives and sends fail
};

inline platform::ConnectOutcome answer = platform::ConnectOutcome::Refused;  // result of connection attempts
inline std::shared_ptr<Peer> newest;                                         // the newest connection

}  // namespace fake_sockets
