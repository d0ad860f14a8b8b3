// The fallible calls that the bridge makes: counted, and each made to fail when a run asks for it. The calls of the
// program's own threads go through untouched.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace calls {

enum class Kind {
  Allocate,
  File,
  Read,
  Write,
  Path,
  Thread,
  Resolve,
  Socket,
  Connect,
  Send,
  Receive,
  Pages,
  Protect,
  Copy,
  Call
};

inline constexpr std::string_view kNames[] = {"allocate", "file",    "read",    "write",   "path",
                                              "thread",   "resolve", "socket",  "connect", "send",
                                              "receive",  "pages",   "protect", "copy",    "call"};
inline constexpr std::size_t kKinds = std::size(kNames);

// Which call fails: the `number`th of its kind (from 1; 0: none), and with `onwards` every later one.
struct Fault {
  Kind kind = Kind::Allocate;
  long number = 0;
  bool onwards = false;
};

// The one thread whose turn it is, but for the last.
inline constinit bool counting = false;
inline constinit Fault fault;
inline constinit std::array<long, kKinds> counts = {};
inline thread_local constinit int bridgeDepth = 0;

// Counts from now on, with `failing` in force.
inline void Begin(const Fault& failing) {
  counting = true;
  fault = failing;
}

// No call fails any more, and none is counted.
inline void End() {
  counting = false;
}

// Whether this thread's calls are the bridge's.
inline bool ByTheBridge() noexcept {
  return bridgeDepth > 0;
}

// While it lives, they are.
class AsTheBridge {
 public:
  AsTheBridge() noexcept { ++bridgeDepth; }
  ~AsTheBridge() { --bridgeDepth; }
  AsTheBridge(const AsTheBridge&) = delete;
  AsTheBridge& operator=(const AsTheBridge&) = delete;
};

// Counts a call, if the bridge makes it. True when it is to fail.
inline bool Fails(Kind kind) noexcept {
  if (!ByTheBridge() || !counting) {
    return false;
  }
  const long number = ++counts[static_cast<std::size_t>(kind)];
  return fault.number != 0 && kind == fault.kind && (fault.onwards ? number >= fault.number : number == fault.number);
}

}  // namespace calls
