// Simulates the host frame by frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "standin/duskhollow/world.h"

namespace standin {

inline constexpr int kFramesPerSecond = 60;

// Takes spawn requests and restores delayed signatures. Unless `isStill`, it also simulates the player: FP and stamina
// refill, and the player walks and dies at 0 HP. A death or a warp leads to a loading screen, then a rest. Not
// thread-safe.
class Simulation {
 public:
  // `worldToPlay` must outlive the simulation. If `isStill`, only the console and the bridge change the player.
  Simulation(World& worldToPlay, bool isStill) : world(worldToPlay), still(isStill) {}

  void PlayFrame();

  // While `hold` is true, spawn requests stay pending.
  void HoldSpawns(bool hold) { spawnsHeld = hold; }

  // Returns the spawn requests that the simulation has handled since the last call.
  std::vector<TakenSpawn> TakeSpawns();

  // Removes the signature `name` and restores it in the first frame after `milliseconds`. The name "image" stands for
  // the whole image. Returns false for an unknown name.
  [[nodiscard]] bool AddLate(std::string_view name, std::uint32_t milliseconds);

 private:
  enum class Phase { Playing, Dying, Loading, Resting };
  struct Late {
    std::string name;
    std::uint64_t framesLeft;
  };

  void RestoreDueCode();
  void UpdatePlayer();
  void BeginPhase(Phase next, int seconds);
  void EndPhase();
  void Regenerate();
  void Walk();

  World& world;
  const bool still;
  bool spawnsHeld = false;
  std::vector<TakenSpawn> takenSpawns;
  std::vector<Late> late;
  Phase phase = Phase::Playing;
  int phaseFramesLeft = 0;
  std::uint64_t frame = 0;
  std::uint64_t warpsSeen = host_calls::WarpCount();
};

}  // namespace standin
