#include "tests/fakes/sockets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

namespace fake_sockets {

struct Connection {
  std::string incoming;  // pushed and not received yet
  std::vector<std::string> sends;
  std::function<void()> afterSends;
  unsigned sendLimitMs = 0;
  bool closed = false;  // by the app
  bool broken = false;
};

namespace {

struct State {
  platform::ConnectOutcome answer = platform::ConnectOutcome::Refused;
  std::string lastAddress;
  std::shared_ptr<Connection> untaken;
  std::uint64_t lastHandle = 0;
  std::map<std::uint64_t, std::shared_ptr<Connection>> open;
};

State state;

Connection& OpenConnection(platform::SocketHandle socket) {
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
  connection->incoming += bytes;
}

void Peer::Close() {
  connection->closed = true;
}

void Peer::Break() {
  connection->broken = true;
}

void Peer::AfterSends(std::function<void()> action) {
  connection->afterSends = std::move(action);
}

std::vector<std::string> Peer::TakeSends() {
  return std::exchange(connection->sends, {});
}

unsigned Peer::SendLimitMs() const {
  return connection->sendLimitMs;
}

void Reset() {
  state.answer = platform::ConnectOutcome::Refused;
  state.lastAddress.clear();
  state.untaken.reset();
}

void AnswerConnects(platform::ConnectOutcome outcome) {
  state.answer = outcome;
}

std::string LastAddress() {
  return state.lastAddress;
}

Peer TakePeer() {
  if (!state.untaken) {
    throw std::runtime_error("there is no new connection");
  }
  return Peer(std::exchange(state.untaken, nullptr));
}

}  // namespace fake_sockets

namespace platform {

using fake_sockets::Connection;
using fake_sockets::OpenConnection;
using fake_sockets::state;

void StartSockets() noexcept {}

ConnectOutcome ConnectStream(const char* host, const char* port, SocketHandle& socket) noexcept {
  state.lastAddress = std::string(host) + ":" + port;
  socket = SocketHandle::Invalid;
  if (state.answer == ConnectOutcome::Connected) {
    state.untaken = std::make_shared<Connection>();
    state.open[++state.lastHandle] = state.untaken;
    socket = static_cast<SocketHandle>(state.lastHandle);
  }
  return state.answer;
}

Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept {
  Connection& connection = OpenConnection(socket);
  if (connection.broken) {
    return {ReceiveOutcome::Failed, 0};
  }
  if (connection.incoming.empty()) {
    return {connection.closed ? ReceiveOutcome::Closed : ReceiveOutcome::WouldBlock, 0};
  }
  const std::size_t size = connection.incoming.copy(static_cast<char*>(buffer), capacity);
  connection.incoming.erase(0, size);
  return {ReceiveOutcome::Bytes, size};
}

void LimitSends(SocketHandle socket, unsigned milliseconds) noexcept {
  OpenConnection(socket).sendLimitMs = milliseconds;
}

bool Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept {
  Connection& connection = OpenConnection(socket);
  if (connection.broken) {
    return false;
  }
  connection.sends.emplace_back(static_cast<const char*>(bytes), size);
  if (const std::function<void()> action = connection.afterSends) {
    action();  // which may set another
  }
  return true;
}

void ShutDown(SocketHandle socket) noexcept {
  OpenConnection(socket).broken = true;
}

void Close(SocketHandle socket) noexcept {
  state.open.erase(static_cast<std::uint64_t>(socket));
}

}  // namespace platform
