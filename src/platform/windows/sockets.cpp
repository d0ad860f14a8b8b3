#include "platform/sockets.h"

#include <winsock2.h>

#include <ws2tcpip.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace platform {
namespace {

// The object that a SocketHandle refers to. A shutdown wakes a receiving thread through a separate event, because
// CancelIoEx misses a receive that has not started yet.
struct Connection {
  SOCKET socket = INVALID_SOCKET;
  HANDLE received = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set when the pending receive ends
  HANDLE shutDown = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set by ShutDown, never reset

  Connection() noexcept = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (socket != INVALID_SOCKET) {
      closesocket(socket);
    }
    for (const HANDLE event : {received, shutDown}) {
      if (event != nullptr) {
        CloseHandle(event);
      }
    }
  }
};

Connection& ConnectionOf(SocketHandle socket) noexcept {
  return *reinterpret_cast<Connection*>(socket);
}

// Converts a size to an int, the type that send takes. Clamps it to the largest int.
int CountOf(std::size_t size) noexcept {
  return static_cast<int>(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
}

ReceiveOutcome OutcomeOf(int error) noexcept {
  switch (error) {
    case WSAEWOULDBLOCK:
      return ReceiveOutcome::WouldBlock;
    case WSAESHUTDOWN:           // shut down before the call
    case WSA_OPERATION_ABORTED:  // shut down during the call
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

  std::unique_ptr<Connection> made(new (std::nothrow) Connection);
  if (made == nullptr || made->received == nullptr || made->shutDown == nullptr) {
    return ConnectOutcome::NoSocket;
  }
  made->socket = WSASocketW(found->ai_family, found->ai_socktype, found->ai_protocol, nullptr, 0,
                            WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (made->socket == INVALID_SOCKET) {
    return ConnectOutcome::NoSocket;
  }
  if (connect(made->socket, found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0) {
    return ConnectOutcome::Refused;
  }
  // Answers are small and the peer waits for them, so they are sent at once instead of being buffered.
  const BOOL on = TRUE;
  setsockopt(made->socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  socket = SocketHandle{reinterpret_cast<std::uint64_t>(made.release())};
  return ConnectOutcome::Connected;
}

Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept {
  const Connection& connection = ConnectionOf(socket);
  WSABUF data = {static_cast<ULONG>(CountOf(capacity)), static_cast<char*>(buffer)};
  WSAOVERLAPPED pending = {};
  pending.hEvent = connection.received;
  DWORD size = 0;
  DWORD flags = 0;
  if (WSARecv(connection.socket, &data, 1, &size, &flags, &pending, nullptr) != 0 &&
      WSAGetLastError() != WSA_IO_PENDING) {
    return {OutcomeOf(WSAGetLastError()), 0};
  }
  const HANDLE either[] = {connection.received, connection.shutDown};
  if (WaitForMultipleObjects(2, either, FALSE, INFINITE) != WAIT_OBJECT_0) {
    CancelIoEx(reinterpret_cast<HANDLE>(connection.socket), &pending);
  }
  // The system owns the buffer until the receive has ended.
  if (WSAGetOverlappedResult(connection.socket, &pending, &size, TRUE, &flags) == 0) {
    return {OutcomeOf(WSAGetLastError()), 0};
  }
  return {size == 0 ? ReceiveOutcome::Closed : ReceiveOutcome::Bytes, size};
}

void LimitSends(SocketHandle socket, unsigned milliseconds) noexcept {
  const DWORD limit = milliseconds;
  setsockopt(ConnectionOf(socket).socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
}

SendOutcome Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const int sent = send(ConnectionOf(socket).socket, next, CountOf(size), 0);
    if (sent < 0) {
      return WSAGetLastError() == WSAETIMEDOUT ? SendOutcome::TimedOut : SendOutcome::Broken;
    }
    next += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return SendOutcome::Sent;
}

void ShutDown(SocketHandle socket) noexcept {
  const Connection& connection = ConnectionOf(socket);
  shutdown(connection.socket, SD_BOTH);
  SetEvent(connection.shutDown);
  // Also cancels a send that is waiting for room.
  CancelIoEx(reinterpret_cast<HANDLE>(connection.socket), nullptr);
}

void Close(SocketHandle socket) noexcept {
  if (socket != SocketHandle::Invalid) {
    delete &ConnectionOf(socket);
  }
}

}  // namespace platform
