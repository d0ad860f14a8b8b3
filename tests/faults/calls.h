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

// Counts from now on, with `fault` in force.
void Begin(const Fault& fault);
// No call fails any more, and none is counted.
void End();

std::array<long, kKinds> Counts();

// Counts a call, if the bridge makes it. True when it is to fail. The one thread whose turn it is.
bool Fails(Kind kind) noexcept;

// While it lives, this thread's calls are the bridge's.
class AsTheBridge {
 public:
  AsTheBridge() noexcept;
  ~AsTheBridge();
  AsTheBridge(const AsTheBridge&) = delete;
  AsTheBridge& operator=(const AsTheBridge&) = delete;
};

bool ByTheBridge() noexcept;

}  // namespace calls
