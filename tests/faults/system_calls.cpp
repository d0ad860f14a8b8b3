// Makes calls fail. Replaces operator new and system calls in the whole process, even where the standard library makes
// them, and wraps the platform layer's guarded copy and guarded call.
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "tests/faults/app.h"
#include "tests/faults/calls.h"

using calls::Fails;

namespace {

// Returns the system's function `name`.
template <class Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Makes the call. If it must fail, sets errno to `error` and returns -1 instead.
template <class Call>
auto Unless(std::string_view kind, int error, const Call& call) -> decltype(call()) {
  if (Fails(kind)) {
    errno = error;
    return -1;
  }
  return call();
}

int farEnd = -1;   // the other end of the last socket, until it is connected
int waiting = -1;  // the app's end of a connection that the app has not accepted yet
bool connectionsTaken = true;

void Close(int& end) {
  if (end >= 0) {
    close(std::exchange(end, -1));
  }
}

}  // namespace

namespace app_network {

void TakeConnections(bool taken) {
  connectionsTaken = taken;
  Close(waiting);
}

int NextConnection() {
  return std::exchange(waiting, -1);
}

}  // namespace app_network

// The array and nothrow forms of operator new and delete call these. The bridge does not use the aligned forms.
void* operator new(std::size_t size) {
  if (void* const memory = Fails("allocate") ? nullptr : std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

#define SYSTEM_CALL extern "C" [[gnu::visibility("default")]]
// Replaces the system call `name`. A call that must fail sets errno to `error` and returns -1.
#define FALLIBLE_CALL(kind, error, result, name, parameters, arguments) \
  SYSTEM_CALL result name parameters {                                  \
    static const auto next = Next<result parameters>(#name);            \
    return Unless(kind, error, [&] { return next arguments; });         \
  }

FALLIBLE_CALL("read", EIO, ssize_t, read, (int file, void* bytes, std::size_t size), (file, bytes, size))
FALLIBLE_CALL("write", ENOSPC, ssize_t, write, (int file, const void* bytes, std::size_t size), (file, bytes, size))
FALLIBLE_CALL("file", EACCES, int, rename, (const char* from, const char* to) noexcept, (from, to))
FALLIBLE_CALL("file", EACCES, int, unlink, (const char* path) noexcept, (path))
FALLIBLE_CALL("file", ENOSPC, int, mkdir, (const char* path, mode_t mode) noexcept, (path, mode))
FALLIBLE_CALL("path", EACCES, ssize_t, readlink, (const char* path, char* target, std::size_t size) noexcept,
              (path, target, size))
FALLIBLE_CALL("send", ECONNRESET, ssize_t, send, (int socket, const void* bytes, std::size_t size, int flags),
              (socket, bytes, size, flags))
FALLIBLE_CALL("protect", ENOMEM, int, mprotect, (void* address, std::size_t size, int protection) noexcept,
              (address, size, protection))

SYSTEM_CALL int open(const char* path, int flags, ...) {
  static const auto next = Next<int(const char*, int, ...)>("open");
  std::va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return Unless("file", EMFILE, [&] { return next(path, flags, mode); });
}

// The bridge uses fopen only to read the list of mappings, /proc/self/maps.
SYSTEM_CALL std::FILE* fopen(const char* path, const char* mode) {
  static const auto next = Next<std::FILE*(const char*, const char*)>("fopen");
  return Fails("pages") ? nullptr : next(path, mode);
}

SYSTEM_CALL int dladdr(const void* address, Dl_info* information) noexcept {
  static const auto next = Next<int(const void*, Dl_info*)>("dladdr");
  return Fails("path") ? 0 : next(address, information);
}

SYSTEM_CALL int getaddrinfo(const char* host, const char* port, const addrinfo* hints, addrinfo** found) {
  static const auto next = Next<int(const char*, const char*, const addrinfo*, addrinfo**)>("getaddrinfo");
  return Fails("resolve") ? EAI_MEMORY : next(host, port, hints, found);
}

SYSTEM_CALL int socket(int, int type, int) noexcept {
  return Unless("socket", EMFILE, [&] {
    int ends[2];
    if (socketpair(AF_UNIX, type, 0, ends) != 0) {
      return -1;
    }
    Close(farEnd);
    farEnd = ends[1];
    return ends[0];
  });
}

SYSTEM_CALL int connect(int, const sockaddr*, socklen_t) {
  int offered = std::exchange(farEnd, -1);
  const int result = Unless("connect", ETIMEDOUT, [] {
    errno = ECONNREFUSED;
    return connectionsTaken ? 0 : -1;
  });
  if (result == 0) {
    Close(waiting);
    waiting = offered;
  } else {
    const int error = errno;
    Close(offered);
    errno = error;
  }
  return result;
}

// Never blocks, because all tasks run on one thread.
SYSTEM_CALL ssize_t recv(int socket, void* bytes, std::size_t size, int flags) {
  static const auto next = Next<ssize_t(int, void*, std::size_t, int)>("recv");
  const ssize_t received =
      Unless("receive", ECONNRESET, [&] { return next(socket, bytes, size, flags | MSG_DONTWAIT); });
  calls::received += calls::isTheBridge && received > 0 ? 1 : 0;
  return received;
}

// The linker replaces platform::GuardedCopy and platform::GuardedCall with these wrappers. An access that must fail
// gets an invalid address, so that it really faults.
extern "C" {
bool __real__ZN8platform11GuardedCopyEPvPKvm(void* destination, const void* source, std::size_t size) noexcept;
bool __real__ZN8platform11GuardedCallEmRKSt5arrayImLm4EE(std::uintptr_t function,
                                                         const std::array<std::uint64_t, 4>& arguments) noexcept;

bool __wrap__ZN8platform11GuardedCopyEPvPKvm(void* destination, const void* source, std::size_t size) noexcept {
  return __real__ZN8platform11GuardedCopyEPvPKvm(destination, Fails("copy") ? nullptr : source, size);
}

bool __wrap__ZN8platform11GuardedCallEmRKSt5arrayImLm4EE(std::uintptr_t function,
                                                         const std::array<std::uint64_t, 4>& arguments) noexcept {
  constexpr std::uintptr_t kNowhere = 16;
  return __real__ZN8platform11GuardedCallEmRKSt5arrayImLm4EE(Fails("call") ? kNowhere : function, arguments);
}
}
