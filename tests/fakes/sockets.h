// Sockets in memory for a program of one thread, which is the app as well: nothing ever waits. Linked in place of the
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
  // Adds to what the bridge receives; one Receive takes all that is there, up to its capacity, and tells at once when
  // nothing is.
  void Push(std::string_view bytes) { incoming += bytes; }
  // Closes the app's side: the bridge receives what was pushed, and then the end. Its sends succeed still.
  void Close() { closed = true; }
  // Breaks the connection: receiving and sending fail from now on.
  void Break() { broken = true; }

  // Has `action` done after each send, until it is set anew; the bridge's locks are held as they are in a send.
  void AfterSends(std::function<void()> action) { afterSends = std::move(action); }

  // Takes the bytes of every send made so far, oldest first.
  std::vector<std::string> TakeSends() { return std::exchange(sends, {}); }

  std::string incoming;  // pushed and not received yet
  std::vector<std::string> sends;
  std::function<void()> afterSends;
  unsigned sendLimitMs = 0;   // how long the bridge would have its sends wait; 0: for ever
  bool stopsReading = false;  // every send waits until its time limit
  bool closed = false;
  bool broken = false;
};

// Starts afresh: attempts are refused, none was made, and no connection waits to be taken. A connection that is open
// stays so.
void Reset();

// How attempts to connect end that are made from now on.
void AnswerConnects(platform::ConnectOutcome outcome);

// Where the last attempt since Reset went, as "host:port".
std::string LastAddress();

// Takes the connection made last; std::runtime_error when it is taken, or none was made.
std::shared_ptr<Peer> TakePeer();

}  // namespace fake_sockets
