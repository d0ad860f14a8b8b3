// In-memory sockets. The bridge and the app run on one thread, so no call blocks. Test programs link this library
// before `platform` to replace the platform layer's sockets.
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
  // Appends bytes for the bridge to receive. Each receive returns as many as fit into its buffer.
  void Push(std::string_view bytes) { incoming += bytes; }
  // Closes the app's side: the bridge receives the pushed bytes and then the end of the stream. Sends still succeed.
  void Close() { closed = true; }
  // Breaks the connection: all later receives and sends fail.
  void Break() { broken = true; }
  // Calls `action` at the end of each successful send, while the bridge still holds its locks.
  void AfterSends(std::function<void()> action) { afterSends = std::move(action); }
  // Returns the bytes of each send since the last call, in order.
  std::vector<std::string> TakeSends() { return std::exchange(sends, {}); }

  std::string incoming;  // pushed but not yet received
  std::vector<std::string> sends;
  std::function<void()> afterSends;
  unsigned sendLimitMs = 0;   // time limit of the bridge's sends; 0 if none
  bool stopsReading = false;  // makes every send time out
  bool closed = false;
  bool broken = false;
};

inline platform::ConnectOutcome answer = platform::ConnectOutcome::Refused;  // result of connection attempts
inline std::string lastAddress;       // address of the last attempt, as "host:port"
inline std::shared_ptr<Peer> newest;  // the newest connection; null once TakePeer has returned it

// Refuses attempts from now on, and forgets the last address and connection. Open connections stay open.
inline void Reset() {
  answer = platform::ConnectOutcome::Refused;
  lastAddress.clear();
  newest.reset();
}
inline std::string LastAddress() {
  return lastAddress;
}
// Returns the newest connection. Throws std::runtime_error if none was made since the last call or Reset. Not inline,
// so that a call makes the linker use this library's sockets.
std::shared_ptr<Peer> TakePeer();

}  // namespace fake_sockets
