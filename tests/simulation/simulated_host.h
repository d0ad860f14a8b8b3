// The watched host of the simulation: what happens to it, what its player is up to, and which effects the bridge makes.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/effect.h"
#include "fuzz/watched_host.h"
#include "tests/simulation/random.h"

// What decides whether an effect can be taken.
struct PlayerState {
  bool hpReads, isAlive, isReady, isResting, isSafe;
};

// A call of the catalogue, which the linker leads here and from here on to the catalogue.
struct EffectCall {
  std::string text;       // "start QUANTITY CODE", "hold CODE" or "end CODE"
  DispatchResult result;  // of a start
  PlayerState after;
};

// One per process. One thread at a time, and the bridge's worker is that thread.
class SimulatedHost {
 public:
  SimulatedHost();

  void Reset();

  // Has the host do something, and returns what, as lines of its console.
  std::string_view Act(Random& random);

  // Whether the host has unpacked what leads the bridge to the world's characters, the player among them.
  void SetLinked(bool isLinked);
  [[nodiscard]] bool IsLinked() const { return linked; }

  [[nodiscard]] PlayerState State() const;

  // The calls since the last ask, oldest first.
  std::vector<EffectCall> TakeCalls() { return std::exchange(calls, {}); }
  void NoteCall(std::string text, DispatchResult result) { calls.push_back({std::move(text), result, State()}); }

 private:
  void Do(std::string_view line);

  fuzz::WatchedHost watched;
  std::set<std::string, std::less<>> broken;  // names whose pointer leads nowhere
  bool loading = false;
  bool inSafeArea = false;
  bool linked = true;
  std::vector<EffectCall> calls;
};
