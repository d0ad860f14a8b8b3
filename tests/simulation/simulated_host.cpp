#include "tests/simulation/simulated_host.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "standin/duskhollow/image.h"

namespace {

SimulatedHost* simulatedHost = nullptr;

constexpr std::uint32_t kMostLikely = 6;

struct Event {
  std::uint32_t likelihood;                      // 1 to kMostLikely
  std::initializer_list<std::string_view> acts;  // one of these; several lines are parted by ';'
};

const Event kEvents[] = {
    {2, {"load on", "load off"}},
    {2, {"set hp 0", "set hp -1"}},
    {4, {"set hp 700;set scene 0;set animation 0;load off"}},
    {2,
     {"set animation 68000", "set animation 68050", "set animation 68099", "set animation 67999",
      "set animation 68100"}},
    {2, {"speffects 17 9621 4", "speffects 17 9620 4"}},
    {2, {"set scene 128", "set scene 65"}},
    {2,
     {"break hp", "break animation", "break scene", "break draw_flag", "break speed", "break attributes",
      "break position", "break camera_distance", "break fixed_camera_distance", "break scale", "break cycle"}},
    {4, {"mend"}},
    {1, {"set hp 1", "set hp 900", "set hp 1000", "set fp 0", "set fp 40", "set stamina 40", "set max_fp 0"}},
    {1, {"set level -5", "set level 45", "set level 999", "set runes 0", "set body_type 2", "set return_grace 0"}},
    {4,
     {"character 35000000 6 50 100 12.5 12.5 15", "character 47300000 7 50 100 12.5 12.5 15",
      "character 143551000 47 50 100 12.5 12.5 30", "character 1 9 0 100 12.5 12.5 80"}},
    {2, {"clear characters"}},
    {6, {"frame"}},
    {2, {"set animation 202040", "set animation 4000"}},
    {2, {"calls fault on", "calls fault off"}},
    {4, {"set speed 1.25", "set draw_flag 255", "set gravity_flag 17", "set fp 90", "set scale 2 2 2"}},
};

}  // namespace

// The linker leads every call of these from the bridge through here.
#define CODE_ARGUMENT "St17basic_string_viewIcSt11char_traitsIcEE"
DispatchResult RealDispatch(std::string_view code,
                            std::int32_t quantity) __asm__("__real__Z14DispatchEffect" CODE_ARGUMENT "i");
DispatchResult NotedDispatch(std::string_view code,
                             std::int32_t quantity) __asm__("__wrap__Z14DispatchEffect" CODE_ARGUMENT "i");
bool RealApply(std::string_view code) __asm__("__real__Z16ApplyTimedEffect" CODE_ARGUMENT);
bool NotedApply(std::string_view code) __asm__("__wrap__Z16ApplyTimedEffect" CODE_ARGUMENT);
bool RealUndo(std::string_view code) __asm__("__real__Z15UndoTimedEffect" CODE_ARGUMENT);
bool NotedUndo(std::string_view code) __asm__("__wrap__Z15UndoTimedEffect" CODE_ARGUMENT);

DispatchResult NotedDispatch(std::string_view code, std::int32_t quantity) {
  const DispatchResult result = RealDispatch(code, quantity);
  simulatedHost->NoteCall("start " + std::to_string(quantity) + " " + std::string(code), result);
  return result;
}

bool NotedApply(std::string_view code) {
  const bool isDone = RealApply(code);
  simulatedHost->NoteCall("hold " + std::string(code), {});
  return isDone;
}

bool NotedUndo(std::string_view code) {
  const bool isDone = RealUndo(code);
  simulatedHost->NoteCall("end " + std::string(code), {});
  return isDone;
}

SimulatedHost::SimulatedHost() {
  simulatedHost = this;
}

void SimulatedHost::Reset() {
  SetLinked(true);
  Do("mend");
  watched.Reset();
  loading = false;
  inSafeArea = false;
  calls.clear();
}

std::string_view SimulatedHost::Act(Random& random) {
  const Event* event = nullptr;
  do {
    event = &random.Pick(kEvents);
  } while (random.Below(kMostLikely) >= event->likelihood);
  const std::string_view act = random.Pick(event->acts);
  for (std::string_view rest = act; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find(';'));
    Do(line);
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
  }
  return act;
}

void SimulatedHost::Do(std::string_view line) {
  if (line == "frame") {
    watched.PlayFrame();
    return;
  }
  if (line == "mend") {
    for (const std::string& name : std::exchange(broken, {})) {
      static_cast<void>(watched.Answer("mend " + name));
    }
    return;
  }
  if (watched.Answer(line) != "ok" && !line.starts_with("character ")) {
    throw std::runtime_error("the host does not know " + std::string(line));
  }
  if (line.starts_with("break ")) {
    broken.emplace(line.substr(6));
  } else if (line.starts_with("load ")) {
    loading = line == "load on";
  } else if (line.starts_with("speffects ")) {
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
  const standin::World& world = watched.World();
  const bool hasPlayer = linked && !loading && !broken.contains("draw_flag");
  const auto animation = world.As<std::int32_t>("animation");
  PlayerState state{};
  state.hpReads = hasPlayer && !broken.contains("hp");
  state.isAlive = state.hpReads && world.As<std::int32_t>("hp") >= 1;
  state.isReady = state.isAlive && !broken.contains("scene") && (world.As<std::uint8_t>("scene") & 0x7F) == 0;
  state.isResting = hasPlayer && !broken.contains("animation") && animation >= 68000 && animation <= 68099;
  state.isSafe = hasPlayer && inSafeArea;
  return state;
}
