#include "tests/fakes/sockets.h"

#include <map>

namespace platform {
namespace {

using fake_sockets::Peer;

std::map<SocketHandle, std::shared_ptr<Peer>> open;

Peer& PeerOf(SocketHandle socket) {
  return *open.at(socket);
}

}  // namespace

void StartSockets() noexcept {}

ConnectOutcome ConnectStream(const char*, const char*, SocketHandle& socket) noexcept {
  static std::uint64_t lastHandle = 0;
  socket = SocketHandle::Invalid;
  if (fake_sockets::answer == ConnectOutcome::Connected) {
    socket = static_cast<SocketHandle>(++lastHandle);
    open[socket] = fake_sockets::newest = std::make_shared<Peer>();
  }
  return fake_sockets::answer;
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
  peer.sends.emplace_back(static_cast<const char*>(bytes), size);
  if (const auto action = peer.afterSends) {
    action();  // may replace peer.afterSends
  }
  return SendOutcome::Sent;
}

void ShutDown(SocketHandle socket) noexcept {
  PeerOf(socket).broken = true;
}

void Close(SocketHandle socket) noexcept {
  open.erase(socket);
}

}  // namespace platform
