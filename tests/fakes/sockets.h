// Sockets in memory, with the test in the app's place. Linked in place of the backend's sockets: ahead of `platform`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sockets.h"

namespace fake_sockets {

struct Connection;

// The app's end of one connection. Every Await... returns as soon as the event is there, and throws
// std::runtime_error when it has not come after a minute. Any thread.
class Peer {
 public:
  explicit Peer(std::shared_ptr<Connection> end);

  // Adds to what the bridge receives; one Receive takes all that is there, up to its capacity.
  void Push(std::string_view bytes);
  // Makes the next Receive tell that nothing is there yet.
  void StallOnce();
  // Closes the app's side: the bridge receives what was pushed, and then the end. Its sends succeed still.
  void Close();
  // Breaks the connection: receiving and sending fail from now on.
  void Break();

  // Has `action` done on the sending thread after each send, until it is set anew; the bridge's locks are held as they
  // are in a send.
  void AfterSends(std::function<void()> action);

  // Waits until the bridge has taken everything pushed and asks for more, so that all of it is dealt with.
  void AwaitDrained();
  // Waits for a send and takes its bytes: the oldest one not taken yet.
  std::string AwaitSend();
  // Takes the bytes of every send made so far, oldest first; does not wait.
  std::vector<std::string> TakeSends();
  // How long the bridge would have its sends wait; 0: for ever.
  unsigned SendLimitMs();
  // Waits until the bridge has given its handle back.
  void AwaitHandleClosed();

 private:
  std::shared_ptr<Connection> connection;
};

// Starts afresh: attempts are refused and not held, none was made, and no connection waits to be taken. A connection
// that is open stays so.
void Reset();

// How attempts to connect end that begin from now on. Any thread.
void AnswerConnects(platform::ConnectOutcome outcome);

// Keeps attempts to connect that begin from now on under way until ReleaseConnects. Any thread.
void HoldConnects();
void ReleaseConnects();

// Number of attempts begun since Reset, and where the last of them went, as "host:port". Any thread.
int Attempts();
std::string LastAddress();
// Waits until `attempts` have begun; throws std::runtime_error after a minute. Any thread.
void AwaitAttempts(int attempts);

// Waits for a connection and takes it: the oldest one since Reset not taken yet. Throws std::runtime_error after a
// minute. Any thread.
Peer AwaitPeer();

}  // namespace fake_sockets
