// Sockets in memory for a program of one thread, which is the app as well: nothing ever waits. Linked in place of the
// backend's sockets: ahead of `platform`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sockets.h"

namespace fake_sockets {

struct Connection;

// The app's end of one connection.
class Peer {
 public:
  explicit Peer(std::shared_ptr<Connection> end);

  // Adds to what the bridge receives; one Receive takes all that is there, up to its capacity, and tells at once when
  // nothing is.
  void Push(std::string_view bytes);
  // Closes the app's side: the bridge receives what was pushed, and then the end. Its sends succeed still.
  void Close();
  // Breaks the connection: receiving and sending fail from now on.
  void Break();

  // Has `action` done after each send, until it is set anew; the bridge's locks are held as they are in a send.
  void AfterSends(std::function<void()> action);

  // Takes the bytes of every send made so far, oldest first.
  std::vector<std::string> TakeSends();
  // How long the bridge would have its sends wait; 0: for ever.
  unsigned SendLimitMs() const;

 private:
  std::shared_ptr<Connection> connection;
};

// Starts afresh: attempts are refused, none was made, and no connection waits to be taken. A connection that is open
// stays so.
void Reset();

// How attempts to connect end that are made from now on.
void AnswerConnects(platform::ConnectOutcome outcome);

// Where the last attempt since Reset went, as "host:port".
std::string LastAddress();

// Takes the connection made last; std::runtime_error when it is taken, or none was made.
Peer TakePeer();

}  // namespace fake_sockets
