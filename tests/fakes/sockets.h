// Sockets in memory for a program with one thread, which also plays the app: nothing ever waits. Linked in place of the
// backend's sockets: ahead of `platform`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sockets.h"

namespace fake_sockets {

// The app's end of one connection.
struct Peer {
  // Adds to what the bridge receives: all of it at once, up to the receiver's capacity.
  void Push(std::string_view bytes) { incoming += bytes; }
  // Closes the app's side: the bridge receives the pushed bytes, and then the end. Its sends still succeed.
  void Close() { closed = true; }
  // Breaks the connection: receiving and sending fail from now on.
  void Break() { broken = true; }
  // Calls `action` after each send, with the bridge's locks held as in a send.
  void AfterSends(std::function<void()> action) { afterSends = std::move(action); }
  // Takes the bytes of each send, oldest first.
  std::vector<std::string> TakeSends() { return std::exchange(sends, {}); }

  std::string incoming;  // pushed and not received yet
  std::vector<std::string> sends;
  std::function<void()> afterSends;
  unsigned sendLimitMs = 0;   // time limit of the bridge's sends; 0: none
  bool stopsReading = false;  // every send takes until its time limit
  bool closed = false;
  bool broken = false;
};

inline platform::ConnectOutcome answer = platform::ConnectOutcome::Refused;  // the answer to connection attempts
inline std::string lastAddress;                                              // of an attempt, as "host:port"
inline std::shared_ptr<Peer> newest;  // the newest connection, until TakePeer returns it

// Refuses attempts, and forgets earlier ones. Open connections stay.
inline void Reset() {
  answer = platform::ConnectOutcome::Refused;
  lastAddress.clear();
  newest.reset();
}
inline void AnswerConnects(platform::ConnectOutcome outcome) {
  answer = outcome;
}
inline std::string LastAddress() {
  return lastAddress;
}
// Takes the newest connection; throws std::runtime_error when there is none. Not inline, so that the linker takes this
// library's sockets.
std::shared_ptr<Peer> TakePeer();

}  // namespace fake_sockets
