// Counts the bridge's calls that can fail, and makes the chosen ones fail. Ignores the test's own calls. Also records
// what the bridge does.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calls {

inline constexpr std::string_view kKinds[] = {"allocate", "file",    "read",    "write",   "path",
                                              "thread",   "resolve", "socket",  "connect", "send",
                                              "receive",  "pages",   "protect", "copy",    "call"};

// The call that must fail: number `number` of its kind. The first call is number 1; 0 means that no call fails. With
// `onwards`, all later calls of the kind fail too.
struct Fault {
  std::string kind;
  long number = 0;
  bool onwards = false;
};

inline Fault fault;
inline constinit bool counting = false;  // while false, no call is counted or made to fail
inline constinit std::array<long, std::size(kKinds)> counts = {};
inline constinit bool isTheBridge = false;  // true while the bridge's code runs
inline constinit long slowness = 0;         // milliseconds that the next call of a host function takes
inline constinit bool cancels = false;      // makes the failing allocation throw what the bridge does not catch
inline constinit long received = 0;         // number of the bridge's receives that returned bytes

// What has happened since the session's last step, in order: log lines, messages to the app, connections, thread starts
// and the host's answers. Each begins with its kind.
inline std::vector<std::string> events;

inline long& Count(std::string_view kind) {
  return counts.at(static_cast<std::size_t>(std::ranges::find(kKinds, kind) - kKinds));
}

// Counts a call by the bridge. Returns true if it must fail.
inline bool Fails(std::string_view kind) noexcept {
  if (!isTheBridge || !counting) {
    return false;
  }
  const long number = ++Count(kind);
  return kind == fault.kind && (fault.onwards ? number >= fault.number : number == fault.number);
}

// Runs a part of the bridge.
template <class Part>
void AsTheBridge(const Part& part) {
  isTheBridge = true;
  part();
  isTheBridge = false;
}

inline void Record(std::string_view kind, std::string_view text) {
  const bool was = std::exchange(isTheBridge, false);
  events.push_back(std::string(kind).append(" ").append(text));
  isTheBridge = was;
}

}  // namespace calls
