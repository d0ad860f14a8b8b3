#include "platform/sockets.h"

#include <winsock2.h>

#include <ws2tcpip.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace platform {
namespace {

SOCKET SystemSocket(SocketHandle socket) noexcept {
  return static_cast<SOCKET>(socket);
}

// The system counts in int.
int CountOf(std::size_t size) noexcept {
  return static_cast<int>(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
}

ReceiveOutcome OutcomeOf(int error) noexcept {
  switch (error) {
    case WSAEWOULDBLOCK:
      return ReceiveOutcome::WouldBlock;
    case WSAESHUTDOWN:           // shut down before the call
    case WSA_OPERATION_ABORTED:  // shut down while it waited
    case WSAEINTR:
      return ReceiveOutcome::Closed;
    default:
      return ReceiveOutcome::Failed;
  }
}

}  // namespace

void StartSockets() noexcept {
  [[maybe_unused]] static const int result = [] {
    WSADATA implementation;
    return WSAStartup(MAKEWORD(2, 2), &implementation);
  }();
}

ConnectOutcome ConnectStream(const char* host, const char* port, SocketHandle& socket) noexcept {
  socket = SocketHandle::Invalid;
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, port, &hints, &found) != 0) {
    return ConnectOutcome::NotResolved;
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);

  const SOCKET made = WSASocketW(found->ai_family, found->ai_socktype, found->ai_protocol, nullptr, 0,
                                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (made == INVALID_SOCKET) {
    return ConnectOutcome::NoSocket;
  }
  if (connect(made, found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0) {
    closesocket(made);
    return ConnectOutcome::Refused;
  }
  // Answers are small and awaited: they leave at once instead of being gathered.
  const BOOL on = TRUE;
  setsockopt(made, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  socket = SocketHandle{made};
  return ConnectOutcome::Connected;
}

Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept {
  const int size = recv(SystemSocket(socket), static_cast<char*>(buffer), CountOf(capacity), 0);
  if (size > 0) {
    return {ReceiveOutcome::Bytes, static_cast<std::size_t>(size)};
  }
  if (size == 0) {
    return {ReceiveOutcome::Closed, 0};
  }
  return {OutcomeOf(WSAGetLastError()), 0};
}

bool Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const int sent = send(SystemSocket(socket), next, CountOf(size), 0);
    if (sent < 0) {
      return false;
    }
    next += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

void ShutDown(SocketHandle socket) noexcept {
  shutdown(SystemSocket(socket), SD_BOTH);
  // Shutting down turns away every later receive; one that waits already has to be called off.
  CancelIoEx(reinterpret_cast<HANDLE>(SystemSocket(socket)), nullptr);
}

void Close(SocketHandle socket) noexcept {
  if (socket != SocketHandle::Invalid) {
    closesocket(SystemSocket(socket));
  }
}

}  // namespace platform
