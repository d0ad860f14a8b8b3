#include "standin/duskhollow/simulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace standin {
namespace {

constexpr std::string_view kWholeImage = "image";
constexpr int kDyingSeconds = 3;
constexpr int kLoadingSeconds = 3;
constexpr int kRestingSeconds = 3;
constexpr std::int32_t kRestingAnimation = 68010;
constexpr std::int32_t kNoAnimation = 0;

void Fill(World& world, std::string_view pool, std::string_view maximum) {
  world.As<std::int32_t>(pool) = world.As<std::int32_t>(maximum);
}

void FillByOne(World& world, std::string_view pool, std::string_view maximum) {
  std::int32_t& value = world.As<std::int32_t>(pool);
  if (value < world.As<std::int32_t>(maximum)) {
    ++value;
  }
}

}  // namespace

void Simulation::PlayFrame() {
  ++frame;
  RestoreDueCode();
  if (!spawnsHeld) {
    if (std::optional<TakenSpawn> spawn = world.TakeSpawnRequest()) {
      takenSpawns.push_back(*std::move(spawn));
    }
  }
  if (!still) {
    UpdatePlayer();
  }
}

std::vector<TakenSpawn> Simulation::TakeSpawns() {
  return std::exchange(takenSpawns, {});
}

bool Simulation::AddLate(std::string_view name, std::uint32_t milliseconds) {
  if (name == kWholeImage) {
    image::Withdraw();
  } else if (!image::Remove(name)) {
    return false;
  }
  constexpr std::uint64_t kMillisecondsPerSecond = 1000;
  const std::uint64_t frames =
      (std::uint64_t{milliseconds} * kFramesPerSecond + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond;
  late.push_back({std::string(name), frames});
  return true;
}

void Simulation::RestoreDueCode() {
  std::erase_if(late, [](Late& entry) {
    if (entry.framesLeft > 0) {
      --entry.framesLeft;
      return false;
    }
    if (entry.name == kWholeImage) {
      image::Unpack();
      return true;
    }
    return image::Plant(entry.name);
  });
}

void Simulation::UpdatePlayer() {
  if (phase != Phase::Playing) {
    if (--phaseFramesLeft == 0) {
      EndPhase();
    }
    return;
  }
  const std::uint64_t warps = host_calls::WarpCount();
  if (std::exchange(warpsSeen, warps) != warps) {
    BeginPhase(Phase::Loading, kLoadingSeconds);
  } else if (world.As<std::int32_t>("hp") <= 0) {
    BeginPhase(Phase::Dying, kDyingSeconds);
  } else {
    Regenerate();
    Walk();
  }
}

void Simulation::BeginPhase(Phase next, int seconds) {
  phase = next;
  phaseFramesLeft = seconds * kFramesPerSecond;
  if (phase == Phase::Loading) {
    world.SetLoading(true);
    world.ClearCharacters();
  } else if (phase == Phase::Resting) {
    world.As<std::int32_t>("animation") = kRestingAnimation;
  }
}

void Simulation::EndPhase() {
  switch (phase) {
    case Phase::Dying:
      BeginPhase(Phase::Loading, kLoadingSeconds);
      break;
    case Phase::Loading:
      Fill(world, "hp", "max_hp");
      Fill(world, "fp", "max_fp");
      Fill(world, "stamina", "max_stamina");
      world.SetLoading(false);
      BeginPhase(Phase::Resting, kRestingSeconds);
      break;
    case Phase::Resting:
      world.As<std::int32_t>("animation") = kNoAnimation;
      phase = Phase::Playing;
      break;
    case Phase::Playing:
      break;
  }
}

void Simulation::Regenerate() {
  constexpr std::uint64_t kFramesPerFocusPoint = 30;
  FillByOne(world, "stamina", "max_stamina");
  if (frame % kFramesPerFocusPoint == 0) {
    FillByOne(world, "fp", "max_fp");
  }
}

// Moves the player in a small circle.
void Simulation::Walk() {
  constexpr float kStep = 0.02F;
  constexpr float kTurnPerFrame = 0.01F;
  const float heading = static_cast<float>(frame % 100'000) * kTurnPerFrame;
  world.As<float>("position", 0) += kStep * std::cos(heading);
  world.As<float>("position", 2) += kStep * std::sin(heading);
}

}  // namespace standin
