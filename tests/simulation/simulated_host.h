// The host of the simulation: an in-memory world whose player lives through random events, and a catalogue whose
// effects are recorded instead of carried out.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/effect.h"
#include "standin/duskhollow/console.h"
#include "tests/simulation/random.h"

// The parts of the state that decide whether an effect can be taken.
struct PlayerState {
  bool hpReads, isAlive, isReady, isResting, isSafe;
};

struct EffectCall {
  std::string text;  // "start QUANTITY CODE", "hold CODE" or "end CODE"
  DispatchResult result;
  bool throws;
  PlayerState after;
};

// One per process. Its calls of the bridge's worker are on one thread.
class SimulatedHost {
 public:
  SimulatedHost();

  // Resets everything to its state at load; `seed` decides what happens.
  void Reset(std::uint64_t seed);

  // Makes a random event happen. Returns it as a line of the host's console.
  std::string_view Act();

  // Whether the host has unpacked the code that leads the bridge to the world's characters.
  void SetLinked(bool isLinked);
  [[nodiscard]] bool IsLinked() const { return linked; }

  [[nodiscard]] PlayerState State() const;

  // Called by the fake catalogue: records the call and draws its result. Some calls throw or make an event happen.
  DispatchResult Call(std::string text);
  std::vector<EffectCall> TakeCalls() { return std::exchange(calls, {}); }

 private:
  void Do(std::string_view line);

  standin::Host host{standin::ItemVariant::Tga, true};
  Random random{0};
  std::set<std::string> broken;  // names whose pointers are broken
  bool loading = false;
  bool inSafeArea = false;
  bool linked = true;
  std::vector<EffectCall> calls;
};
