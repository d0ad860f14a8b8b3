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
#include <new>
#include <string_view>
#include <utility>

#include "tests/fakes/clock.h"
#include "tests/faults/app.h"
#include "tests/faults/calls.h"
#include "tests/faults/threads.h"

using calls::Fails;

namespace {

// Returns the system's function `name`.
template <class Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

int Error(int code) {
  errno = code;
  return -1;
}

// Records a log line or a message that the bridge has written. Leaves out its last byte, a line feed or a 0 byte.
ssize_t Recorded(std::string_view kind, const void* bytes, ssize_t size) {
  if (calls::isTheBridge && size > 0) {
    calls::Record(kind, {static_cast<const char*>(bytes), static_cast<std::size_t>(size) - 1});
  }
  return size;
}

}  // namespace

// The array and nothrow forms of operator new and delete call these. The bridge does not use the aligned forms.
void* operator new(std::size_t size) {
  if (void* const memory = Fails("allocate") ? nullptr : std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  if (calls::cancels) {
    throw 0;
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
// Replaces the system call `name`. A call that must fail returns `failure`.
#define FALLIBLE_CALL(kind, failure, result, name, parameters, arguments) \
  SYSTEM_CALL result name parameters {                                    \
    static const auto next = Next<result parameters>(#name);              \
    return Fails(kind) ? failure : next arguments;                        \
  }

FALLIBLE_CALL("read", Error(EIO), ssize_t, read, (int file, void* bytes, std::size_t size), (file, bytes, size))
FALLIBLE_CALL("file", Error(EACCES), int, rename, (const char* from, const char* to) noexcept, (from, to))
FALLIBLE_CALL("file", Error(EACCES), int, unlink, (const char* path) noexcept, (path))
FALLIBLE_CALL("file", Error(ENOSPC), int, mkdir, (const char* path, mode_t mode) noexcept, (path, mode))
FALLIBLE_CALL("path", Error(EACCES), ssize_t, readlink, (const char* path, char* target, std::size_t size) noexcept,
              (path, target, size))
FALLIBLE_CALL("path", 0, int, dladdr, (const void* address, Dl_info* information) noexcept, (address, information))
FALLIBLE_CALL("protect", Error(ENOMEM), int, mprotect, (void* address, std::size_t size, int protection) noexcept,
              (address, size, protection))
FALLIBLE_CALL("socket", Error(EMFILE), int, socket, (int domain, int type, int protocol) noexcept,
              (domain, type, protocol))
FALLIBLE_CALL("resolve", EAI_MEMORY, int, getaddrinfo,
              (const char* host, const char* port, const addrinfo* hints, addrinfo** found), (host, port, hints, found))
// The bridge uses fopen only to read the list of mappings, /proc/self/maps.
FALLIBLE_CALL("pages", nullptr, std::FILE*, fopen, (const char* path, const char* mode), (path, mode))

// The bridge writes only its log.
SYSTEM_CALL ssize_t write(int file, const void* bytes, std::size_t size) {
  static const auto next = Next<ssize_t(int, const void*, std::size_t)>("write");
  return Recorded("log", bytes, Fails("write") ? Error(ENOSPC) : next(file, bytes, size));
}

SYSTEM_CALL int shutdown(int socket, int how) noexcept {
  static const auto next = Next<int(int, int)>("shutdown");
  calls::Record("connection", "is shut down");
  return next(socket, how);
}

SYSTEM_CALL ssize_t send(int socket, const void* bytes, std::size_t size, int flags) {
  static const auto next = Next<ssize_t(int, const void*, std::size_t, int)>("send");
  if (calls::isTheBridge && app::isStuck) {
    return Error(EAGAIN);
  }
  return Recorded("app", bytes, Fails("send") ? Error(ECONNRESET) : next(socket, bytes, size, flags));
}

SYSTEM_CALL int open(const char* path, int flags, ...) {
  static const auto next = Next<int(const char*, int, ...)>("open");
  std::va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return Fails("file") ? Error(EMFILE) : next(path, flags, mode);
}

// Connects to the app, to any address.
SYSTEM_CALL int connect(int socket, const sockaddr*, socklen_t) {
  if (Fails("connect")) {
    return Error(ETIMEDOUT);
  }
  return app::Connect(socket) ? 0 : Error(ECONNREFUSED);
}

// Never blocks, because all tasks run on one thread.
SYSTEM_CALL ssize_t recv(int socket, void* bytes, std::size_t size, int flags) {
  static const auto next = Next<ssize_t(int, void*, std::size_t, int)>("recv");
  const ssize_t received = Fails("receive") ? Error(ECONNRESET) : next(socket, bytes, size, flags | MSG_DONTWAIT);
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
  if (const long slowness = std::exchange(calls::slowness, 0)) {
    fake_clock::Advance(slowness);
    calls::isTheBridge = false;
    threads::RunTasks();
    calls::isTheBridge = true;
  }
  return __real__ZN8platform11GuardedCallEmRKSt5arrayImLm4EE(Fails("call") ? kNowhere : function, arguments);
}
}
