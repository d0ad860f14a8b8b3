// The simulation's host: an in-memory world with random events, and a fake effect catalogue that records its calls and
// returns random results.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/effect.h"
#include "standin/duskhollow/console.h"
#include "tests/fakes/sockets.h"
#include "tests/simulation/random.h"

// The parts of the player's state that decide the reported game state and whether an effect may start.
struct PlayerState {
  bool hpReads, isAlive, isReady, isResting, isSafe;
};

struct EffectCall {
  // "start QUANTITY CODE", "hold CODE" or "end CODE", then ", after N messages": those sent before it in the pass.
  std::string text;
  DispatchResult result;
  bool throws;
  PlayerState after;
};

// One per process. Not thread-safe.
class SimulatedHost {
 public:
  explicit SimulatedHost(const std::shared_ptr<fake_sockets::Peer>& connectedApp);

  // Resets the host to its state at load, with the code unpacked. `seed` determines the later events and results.
  void Reset(std::uint64_t seed);

  // Makes a random event happen. Returns the event: a command of the host's console, "repair" or "recover".
  std::string_view Act();

  // Adds or removes the signature `wcm` in the host's code. Without it, the bridge can't establish the game link.
  void SetLinked(bool isLinked);
  [[nodiscard]] bool IsLinked() const { return linked; }

  [[nodiscard]] PlayerState State() const;

  // Called by the fake catalogue. Records the call and returns a random result. Some calls throw or cause an event.
  DispatchResult Call(std::string_view what);
  std::vector<EffectCall> TakeCalls() { return std::exchange(calls, {}); }

 private:
  void Do(std::string_view line);

  const std::shared_ptr<fake_sockets::Peer>& app;  // null while the app is not connected
  standin::Host host{standin::ItemVariant::Tga, true};
  Random random{0};
  std::set<std::string> broken;  // names of the values whose pointers are broken
  bool loading = false;
  bool inSafeArea = false;
  bool linked = true;
  std::vector<EffectCall> calls;
};
