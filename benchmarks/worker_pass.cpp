// Measures the worker's pass with effects running and characters nearby, and with many requests waiting. The bridge is
// linked to an in-memory host and connected over loopback. The player has been ready for 2 s. The log is on disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "benchmarks/loopback.h"
#include "bridge/main_loop.h"
#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "effects/catalogue.h"
#include "platform/clock.h"
#include "standin/duskhollow/world.h"
#include "support/log.h"

namespace {

namespace fs = std::filesystem;

struct Stage {
  standin::World world;
  LoopbackApp app;
  std::atomic<std::size_t> answers = 0;  // received by the app
};

Stage& TheStage() {
  static auto* const stage = new Stage;
  return *stage;
}

void RunEffects(std::size_t count) {
  TimedEffects().clear();
  std::uint32_t id = 0;
  for (const FamilyRow& family : Families()) {
    if (family.kind == EffectKind::Timed && id < count) {
      TimedEffects()[++id] = {std::string(family.code), std::numeric_limits<std::int32_t>::max()};
    }
  }
}

void PutCharactersNear(std::size_t count) {
  constexpr std::uint8_t kEnemyTeam = 6;
  standin::World& world = TheStage().world;
  world.ClearCharacters();
  for (std::size_t i = 0; i < count; ++i) {
    world.AddCharacter(static_cast<std::uint32_t>(1000 + i), kEnemyTeam, 100, 100, world.As<float>("position", 0),
                       world.As<float>("position", 1), world.As<float>("position", 2));
  }
}

void Pass(benchmark::State& state) {
  RunEffects(static_cast<std::size_t>(state.range(0)));
  PutCharactersNear(static_cast<std::size_t>(state.range(1)));
  if (TimedEffects().size() != static_cast<std::size_t>(state.range(0)) ||
      TheStage().world.CharacterCount() != static_cast<std::size_t>(state.range(1))) {
    state.SkipWithError("some effects or characters are missing");
    return;
  }
  for (auto iteration : state) {
    RunPass();
  }
}

// Sends many requests at once and measures the pass that answers them. Reports the time per request.
void AnswerRequests(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  Stage& stage = TheStage();
  Connector& connector = *theConnector;
  RunEffects(0);
  std::string requests;
  for (std::size_t i = 0; i < count; ++i) {
    requests += R"({"id":)" + std::to_string(i + 1) + R"(,"type":1,"code":"giant","viewer":"Ann","quantity":1})";
    requests.push_back('\0');
  }
  for (auto iteration : state) {
    stage.answers = 0;
    stage.app.Send(requests);
    while (connector.PendingCount() < static_cast<std::int32_t>(count)) {
      std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    RunPass();
    const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
    if (connector.PendingCount() != 0) {
      state.SkipWithError("some were not answered in one pass");
      return;
    }
    while (stage.answers < count) {
      std::this_thread::yield();
    }
    state.SetIterationTime(time.count() / static_cast<double>(count));
  }
}

void Play() {
  Stage& stage = TheStage();
  theConnector = new Connector;
  theConnector->EnsureConnected(stage.app.Port());
  stage.app.Accept();
  std::thread([&stage] {
    for (;;) {
      stage.answers += static_cast<std::size_t>(std::ranges::count(stage.app.Receive(), '\0'));
    }
  }).detach();
  while (!theConnector->IsConnected()) {
    std::this_thread::yield();
  }
  constexpr unsigned kSettleMs = 2100;
  RunPass();
  platform::SleepMilliseconds(kSettleMs);
  RunPass();
}

}  // namespace

int main(int count, char** arguments) {
  benchmark::Initialize(&count, arguments);
  if (benchmark::ReportUnrecognizedArguments(count, arguments)) {
    return 2;
  }
  char folder[] = "/tmp/bench_worker_pass.XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    return 2;
  }
  static const fs::path library = fs::path(folder) / "library";
  Log::OpenIn(library, []() noexcept { return platform::Path(); });
  Play();
  benchmark::RegisterBenchmark("pass", Pass)
      ->ArgsProduct({{0, 10, 39}, {0, 128, 512}})
      ->ArgNames({"effects", "characters"});
  benchmark::RegisterBenchmark("answer", AnswerRequests)
      ->RangeMultiplier(10)
      ->Range(100, 10'000)
      ->ArgName("requests")
      ->Iterations(3)
      ->UseManualTime();
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(folder);
  std::_Exit(0);  // the connector's tasks never end
}
