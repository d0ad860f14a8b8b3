#include "platform/sockets.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace platform {
namespace {

int Descriptor(SocketHandle socket) noexcept {
  return static_cast<int>(socket);
}

}  // namespace

void StartSockets() noexcept {}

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

  const int descriptor = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  if (descriptor < 0) {
    return ConnectOutcome::NoSocket;
  }
  if (connect(descriptor, found->ai_addr, found->ai_addrlen) != 0) {
    close(descriptor);
    return ConnectOutcome::Refused;
  }
  // Answers are small and the peer waits for them, so they are sent at once instead of being buffered.
  const int on = 1;
  setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  socket = SocketHandle{static_cast<std::uint64_t>(descriptor)};
  return ConnectOutcome::Connected;
}

Received Receive(SocketHandle socket, void* buffer, std::size_t capacity) noexcept {
  const ssize_t size = recv(Descriptor(socket), buffer, capacity, 0);
  if (size > 0) {
    return {ReceiveOutcome::Bytes, static_cast<std::size_t>(size)};
  }
  if (size == 0) {
    return {ReceiveOutcome::Closed, 0};
  }
  const bool again = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  return {again ? ReceiveOutcome::WouldBlock : ReceiveOutcome::Failed, 0};
}

void LimitSends(SocketHandle socket, unsigned milliseconds) noexcept {
  const timeval limit = {static_cast<time_t>(milliseconds / 1000),
                         static_cast<suseconds_t>(milliseconds % 1000) * 1000};
  setsockopt(Descriptor(socket), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

SendOutcome Send(SocketHandle socket, const void* bytes, std::size_t size) noexcept {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t sent = send(Descriptor(socket), next, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno == EAGAIN || errno == EWOULDBLOCK ? SendOutcome::TimedOut : SendOutcome::Broken;
    }
    next += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return SendOutcome::Sent;
}

void ShutDown(SocketHandle socket) noexcept {
  shutdown(Descriptor(socket), SHUT_RDWR);
}

void Close(SocketHandle socket) noexcept {
  if (socket != SocketHandle::Invalid) {
    close(Descriptor(socket));
  }
}

}  // namespace platform
