#include "tests/fakes/sockets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

namespace fake_sockets {

namespace {

struct State {
  platform::ConnectOutcome answer = platform::ConnectOutcome::Refused;
  std::string lastAddress;
  std::shared_ptr<Peer> untaken;
  std::uint64_t lastHandle = 0;
  std::map<std::uint64_t, std::shared_ptr<Peer>> open;
};

State state;

Peer& PeerOf(platform::SocketHandle socket) {
  const auto found = state.open.find(static_cast<std::uint64_t>(socket));
  if (found == state.open.end()) {
    std::fputs("fake_sockets: a handle that is not open was used\n", stderr);
    std::abort();
  }
  return *found->second;
}

}  // namespace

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

std::shared_ptr<Peer> TakePeer() {
  if (!state.untaken) {
    throw std::runtime_error("there is no new connection");
  }
  return std::exchange(state.untaken, nullptr);
}

}  // namespace fake_sockets

namespace platform {

using fake_sockets::Peer;
using fake_sockets::PeerOf;
using fake_sockets::state;

void StartSockets() noexcept {}

ConnectOutcome ConnectStream(const char* host, const char* port, SocketHandle& socket) noexcept {
  state.lastAddress = std::string(host) + ":" + port;
  socket = SocketHandle::Invalid;
  if (state.answer == ConnectOutcome::Connected) {
    state.untaken = std::make_shared<Peer>();
    state.open[++state.lastHandle] = state.untaken;
    socket = static_cast<SocketHandle>(state.lastHandle);
  }
  return state.answer;
}

Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept {
  Peer& peer = PeerOf(socket);
  if (peer.broken) {
    return {ReceiveOutcome::Failed, 0};
  }
  if (peer.incoming.empty()) {
    return {peer.closed ? ReceiveOutcome::Closed : ReceiveOutcome::WouldBlock, 0};
  }
  const std::size_t size = peer.incoming.copy(static_cast<char*>(buffer), capacity);
  peer.incoming.erase(0, size);
  return {ReceiveOutcome::Bytes, size};
}

void LimitSends(SocketHandle socket, unsigned milliseconds) noexcept {
  PeerOf(socket).sendLimitMs = milliseconds;
}

SendOutcome Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept {
  Peer& peer = PeerOf(socket);
  if (peer.broken) {
    return SendOutcome::Broken;
  }
  if (peer.stopsReading) {
    return SendOutcome::TimedOut;
  }
  peer.sends.emplace_back(static_cast<const char*>(bytes), size);
  if (const std::function<void()> action = peer.afterSends) {
    action();  // which may set another
  }
  return SendOutcome::Sent;
}

void ShutDown(SocketHandle socket) noexcept {
  PeerOf(socket).broken = true;
}

void Close(SocketHandle socket) noexcept {
  state.open.erase(static_cast<std::uint64_t>(socket));
}

}  // namespace platform
