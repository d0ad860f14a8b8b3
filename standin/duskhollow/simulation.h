// Simulates the host, a frame at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "standin/duskhollow/world.h"

namespace standin {

inline constexpr int kFramesPerSecond = 60;

// Takes spawn requests and unpacks late code. Unless still, it also simulates the player: pools refill, the player
// walks, dies at 0 HP, and returns after a loading screen and a rest. One thread at a time.
class Simulation {
 public:
  // `world` must outlive the simulation. When still, only the console and the bridge change anything.
  Simulation(World& worldToPlay, bool isStill) : world(worldToPlay), still(isStill) {}

  void PlayFrame();

  // Leaves spawn requests alone while `hold` is true.
  void HoldSpawns(bool hold) { spawnsHeld = hold; }

  // Returns the requests taken since the last `TakeSpawns`.
  std::vector<TakenSpawn> TakeSpawns();

  // Removes a signature, or the whole image for "image", until the first frame after this many milliseconds. Returns
  // false for an unknown name.
  [[nodiscard]] bool BringLate(std::string_view name, std::uint32_t milliseconds);

 private:
  enum class Phase { Playing, Dying, Loading, Resting };
  struct Late {
    std::string name;
    std::uint64_t framesLeft;
  };

  void BringDueCode();
  void Live();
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
