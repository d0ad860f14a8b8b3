#include "tests/fakes/sockets.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "support/no_destructor.h"

namespace fake_sockets {

struct Connection {
  std::string incoming;  // pushed and not received yet
  std::deque<std::string> sends;
  std::function<void()> afterSends;
  int stalls = 0;
  unsigned sendLimitMs = 0;
  bool receiving = false;  // a thread waits in Receive
  bool peerClosed = false;
  bool broken = false;
  bool shutDown = false;
  bool handleClosed = false;
};

namespace {

struct State {
  std::mutex lock;
  std::condition_variable changed;
  platform::ConnectOutcome answer = platform::ConnectOutcome::Refused;
  bool connectsHeld = false;
  int releases = 0;  // of held attempts
  int attempts = 0;
  std::string lastAddress;
  std::uint64_t lastHandle = 0;
  std::map<std::uint64_t, std::shared_ptr<Connection>> open;
  std::deque<std::shared_ptr<Connection>> untaken;
};

// Tasks that never end may still receive while the process exits.
State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

// Makes `change` under the lock, tells everybody and returns what it returns.
template <class Change>
auto Apply(Change change) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.changed.notify_all();  // nobody goes on before the lock is free
  return change(state);
}

// Waits for `condition` and returns the lock.
template <class Condition>
std::unique_lock<std::mutex> Await(const char* what, Condition condition) {
  State& state = TheState();
  std::unique_lock hold(state.lock);
  if (!state.changed.wait_for(hold, std::chrono::minutes(1), condition)) {
    throw std::runtime_error(std::string("waited in vain for ") + what);
  }
  return hold;
}

Connection& OpenConnection(State& state, platform::SocketHandle socket) {
  const auto found = state.open.find(static_cast<std::uint64_t>(socket));
  if (found == state.open.end()) {
    std::fputs("fake_sockets: a handle that is not open was used\n", stderr);
    std::abort();
  }
  return *found->second;
}

}  // namespace

Peer::Peer(std::shared_ptr<Connection> end) : connection(std::move(end)) {}

void Peer::Push(std::string_view bytes) {
  Apply([&](State&) { connection->incoming += bytes; });
}

void Peer::StallOnce() {
  Apply([&](State&) { ++connection->stalls; });
}

void Peer::Close() {
  Apply([&](State&) { connection->peerClosed = true; });
}

void Peer::Break() {
  Apply([&](State&) { connection->broken = true; });
}

void Peer::AfterSends(std::function<void()> action) {
  Apply([&](State&) { connection->afterSends = std::move(action); });
}

void Peer::AwaitDrained() {
  Await("the pushed bytes to be received",
        [&] { return connection->incoming.empty() && connection->stalls == 0 && connection->receiving; });
}

std::string Peer::AwaitSend() {
  const auto hold = Await("a send", [&] { return !connection->sends.empty(); });
  std::string bytes = std::move(connection->sends.front());
  connection->sends.pop_front();
  return bytes;
}

std::vector<std::string> Peer::TakeSends() {
  return Apply([&](State&) {
    std::deque<std::string> sends = std::exchange(connection->sends, {});
    return std::vector(std::make_move_iterator(sends.begin()), std::make_move_iterator(sends.end()));
  });
}

unsigned Peer::SendLimitMs() {
  return Apply([&](State&) { return connection->sendLimitMs; });
}

void Peer::AwaitHandleClosed() {
  Await("the handle to be closed", [&] { return connection->handleClosed; });
}

void Reset() {
  Apply([](State& state) {
    state.answer = platform::ConnectOutcome::Refused;
    state.connectsHeld = false;
    state.attempts = 0;
    state.lastAddress.clear();
    state.untaken.clear();
  });
}

void AnswerConnects(platform::ConnectOutcome outcome) {
  Apply([&](State& state) { state.answer = outcome; });
}

void HoldConnects() {
  Apply([](State& state) { state.connectsHeld = true; });
}

void ReleaseConnects() {
  Apply([](State& state) {
    state.connectsHeld = false;
    ++state.releases;
  });
}

int Attempts() {
  return Apply([](State& state) { return state.attempts; });
}

std::string LastAddress() {
  return Apply([](State& state) { return state.lastAddress; });
}

void AwaitAttempts(int attempts) {
  Await("an attempt to connect", [&] { return TheState().attempts >= attempts; });
}

Peer AwaitPeer() {
  State& state = TheState();
  const auto hold = Await("a connection", [&] { return !state.untaken.empty(); });
  Peer peer(state.untaken.front());
  state.untaken.pop_front();
  return peer;
}

}  // namespace fake_sockets

namespace platform {

using fake_sockets::Apply;
using fake_sockets::Connection;
using fake_sockets::OpenConnection;
using fake_sockets::State;
using fake_sockets::TheState;

void StartSockets() noexcept {}

ConnectOutcome ConnectStream(const char* host, const char* port, SocketHandle& socket) noexcept {
  State& state = TheState();
  std::unique_lock hold(state.lock);
  const ConnectOutcome outcome = state.answer;
  ++state.attempts;
  state.lastAddress = std::string(host) + ":" + port;
  state.changed.notify_all();
  const int releases = state.releases;
  state.changed.wait(hold, [&] { return !state.connectsHeld || state.releases != releases; });
  socket = SocketHandle::Invalid;
  if (outcome == ConnectOutcome::Connected) {
    const auto connection = std::make_shared<Connection>();
    socket = static_cast<SocketHandle>(++state.lastHandle);
    state.open[state.lastHandle] = connection;
    state.untaken.push_back(connection);
    state.changed.notify_all();
  }
  return outcome;
}

Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept {
  State& state = TheState();
  std::unique_lock hold(state.lock);
  Connection& connection = OpenConnection(state, socket);
  connection.receiving = true;
  state.changed.notify_all();
  state.changed.wait(hold, [&] {
    return connection.shutDown || connection.broken || connection.stalls > 0 || !connection.incoming.empty() ||
           connection.peerClosed;
  });
  connection.receiving = false;
  if (connection.shutDown) {
    return {ReceiveOutcome::Closed, 0};
  }
  if (connection.broken) {
    return {ReceiveOutcome::Failed, 0};
  }
  if (connection.stalls > 0) {
    --connection.stalls;
    return {ReceiveOutcome::WouldBlock, 0};
  }
  if (connection.incoming.empty()) {
    return {ReceiveOutcome::Closed, 0};
  }
  const std::size_t size = std::min(capacity, connection.incoming.size());
  std::memcpy(buffer, connection.incoming.data(), size);
  connection.incoming.erase(0, size);
  return {ReceiveOutcome::Bytes, size};
}

void LimitSends(SocketHandle socket, unsigned milliseconds) noexcept {
  Apply([&](State& state) { OpenConnection(state, socket).sendLimitMs = milliseconds; });
}

bool Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept {
  std::function<void()> afterSends;
  const bool sent = Apply([&](State& state) {
    Connection& connection = OpenConnection(state, socket);
    if (connection.broken || connection.shutDown) {
      return false;
    }
    connection.sends.emplace_back(static_cast<const char*>(bytes), size);
    afterSends = connection.afterSends;
    return true;
  });
  if (afterSends) {
    afterSends();
  }
  return sent;
}

void ShutDown(SocketHandle socket) noexcept {
  Apply([&](State& state) { OpenConnection(state, socket).shutDown = true; });
}

void Close(SocketHandle socket) noexcept {
  if (socket == SocketHandle::Invalid) {
    return;
  }
  Apply([&](State& state) {
    OpenConnection(state, socket).handleClosed = true;
    state.open.erase(static_cast<std::uint64_t>(socket));
  });
}

}  // namespace platform
