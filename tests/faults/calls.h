// The fallible calls that the bridge makes: counted, and each made to fail when a run asks for it. The calls of the
// program's own threads go through untouched.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace calls {

// The kinds of call.
inline constexpr std::string_view kNames[] = {"allocate", "file",    "read",    "write",   "path",
                                              "thread",   "resolve", "socket",  "connect", "send",
                                              "receive",  "pages",   "protect", "copy",    "call"};
inline constexpr std::size_t kKinds = std::size(kNames);

// Which call fails: the `number`th of its kind (from 1; 0: none), and with `onwards` every later one.
struct Fault {
  std::size_t kind = 0;
  long number = 0;
  bool onwards = false;
};

// The one thread whose turn it is, but for the last.
inline constinit bool counting = false;  // while not, no call fails either
inline constinit Fault fault;
inline constinit std::array<long, kKinds> counts = {};
inline thread_local constinit int bridgeDepth = 0;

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
inline bool Fails(std::size_t kind) noexcept {
  if (!ByTheBridge() || !counting) {
    return false;
  }
  const long number = ++counts[kind];
  return fault.number != 0 && kind == fault.kind && (fault.onwards ? number >= fault.number : number == fault.number);
}

}  // namespace calls

// "read"_kind: a kind by its name, as its place among the names.
consteval std::size_t operator""_kind(const char* name, std::size_t size) {
  const auto* const found = std::ranges::find(calls::kNames, std::string_view(name, size));
  return found != std::end(calls::kNames) ? static_cast<std::size_t>(found - calls::kNames)
                                          : throw "there is no such kind";
}
