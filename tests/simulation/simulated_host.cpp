#include "tests/simulation/simulated_host.h"

#include <fmt/format.h>

#include <stdexcept>

#include "effects/catalogue.h"
#include "standin/duskhollow/image.h"

namespace {

SimulatedHost* simulatedHost = nullptr;

constexpr std::string_view kEvents[] = {"load on",
                                        "set hp 0",
                                        "set hp -1",
                                        "set hp 1",
                                        "set scene 128",
                                        "set scene 65",
                                        "break hp",
                                        "break animation",
                                        "break scene",
                                        "break draw_flag",
                                        "set animation 67999",
                                        "set animation 68000",
                                        "set animation 68099",
                                        "set animation 68100",
                                        "speffects 17 9621 4",
                                        "speffects 17 9620 4"};

}  // namespace

DispatchResult DispatchEffect(std::string_view code, std::int32_t quantity) {
  return simulatedHost->Call(fmt::format("start {} {}", quantity, code));
}
bool ApplyTimedEffect(std::string_view code) {
  return simulatedHost->Call("hold " + std::string(code)) == DispatchResult::Applied;
}
bool UndoTimedEffect(std::string_view code) {
  return simulatedHost->Call("end " + std::string(code)) == DispatchResult::Applied;
}
bool IsTimedEffect(std::string_view code) noexcept {
  return code.starts_with("timed");
}
bool IsBlockedInSafeArea(std::string_view code) noexcept {
  return code.ends_with("blocked");
}

SimulatedHost::SimulatedHost(const std::shared_ptr<fake_sockets::Peer>& connectedApp) : app(connectedApp) {
  simulatedHost = this;
}

void SimulatedHost::Reset(std::uint64_t seed) {
  random = Random(seed);
  SetLinked(true);
  Do("repair");
  Do("recover");
  Do("speffects");
  calls.clear();
}

std::string_view SimulatedHost::Act() {
  const std::string_view event = random.Chance(25) ? "repair" : random.Chance(25) ? "recover" : random.Pick(kEvents);
  Do(event);
  return event;
}

void SimulatedHost::Do(std::string_view line) {
  if (line == "recover") {
    for (const std::string_view part : {"load off", "set hp 700", "set scene 0", "set animation 0"}) {
      Do(part);
    }
    return;
  }
  if (line == "repair") {
    for (const std::string& name : std::exchange(broken, {})) {
      static_cast<void>(standin::AnswerTo("repair " + name, host));
    }
    return;
  }
  if (const std::string answer = standin::AnswerTo(line, host); answer != "ok") {
    throw std::runtime_error(std::string(line) + ": " + answer);
  }
  if (line.starts_with("break ")) {
    broken.emplace(line.substr(6));
  } else if (line.starts_with("load ")) {
    loading = line == "load on";
  } else if (line.starts_with("speffects")) {
    inSafeArea = line.find(" 9621 ") != line.npos;
  }
}

void SimulatedHost::SetLinked(bool isLinked) {
  if (std::exchange(linked, isLinked) != isLinked &&
      !(isLinked ? standin::image::Plant("wcm") : standin::image::Remove("wcm"))) {
    throw std::runtime_error("there is no such signature");
  }
}

PlayerState SimulatedHost::State() const {
  const bool hasPlayer = linked && !loading && !broken.contains("draw_flag");
  const auto animation = host.world.As<std::int32_t>("animation");
  PlayerState state{};
  state.hpReads = hasPlayer && !broken.contains("hp");
  state.isAlive = state.hpReads && host.world.As<std::int32_t>("hp") >= 1;
  state.isReady = state.isAlive && !broken.contains("scene") && (host.world.As<std::uint8_t>("scene") & 0x7F) == 0;
  state.isResting = hasPlayer && !broken.contains("animation") && animation >= 68000 && animation <= 68099;
  state.isSafe = hasPlayer && inSafeArea;
  return state;
}

DispatchResult SimulatedHost::Call(std::string_view what) {
  if (random.Chance(2)) {
    Act();
  }
  constexpr DispatchResult kResults[] = {DispatchResult::Failed, DispatchResult::UnknownCode, DispatchResult::Applied,
                                         DispatchResult::Applied};
  const std::size_t sends = app ? app->sends.size() : 0;
  calls.push_back(
      {fmt::format("{}, after {} messages", what, sends), random.Pick(kResults), random.Chance(2), State()});
  if (calls.back().throws) {
    throw std::runtime_error("out of luck");
  }
  return calls.back().result;
}
