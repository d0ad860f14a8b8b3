// Counts the bridge's calls that can fail, and makes the chosen ones fail. Ignores the test's own calls.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace calls {

inline constexpr std::string_view kKinds[] = {"allocate", "file",    "read",    "write",   "path",
                                              "thread",   "resolve", "socket",  "connect", "send",
                                              "receive",  "pages",   "protect", "copy",    "call"};

// The call that must fail: number `number` of its kind. The first call is number 1; 0 means that no call fails. With
// `onwards`, all later calls of the kind fail too.
struct Fault {
  std::string_view kind;
  long number = 0;
  bool onwards = false;
};

inline constinit Fault fault;
inline constinit bool counting = false;  // while false, no call is counted or made to fail
inline constinit std::array<long, std::size(kKinds)> counts = {};
inline constinit bool isTheBridge = false;  // true while the bridge's code runs
inline constinit long received = 0;         // number of the bridge's receives that returned bytes

// Counts a call by the bridge. Returns true if it must fail.
inline bool Fails(std::string_view kind) noexcept {
  if (!isTheBridge || !counting) {
    return false;
  }
  const long number = ++counts.at(static_cast<std::size_t>(std::ranges::find(kKinds, kind) - kKinds));
  return kind == fault.kind && (fault.onwards ? number >= fault.number : number == fault.number);
}

}  // namespace calls
