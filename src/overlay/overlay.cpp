#include "overlay/overlay.h"

#include <mutex>

#include "support/no_destructor.h"

namespace {

struct State {
  std::mutex lock;
  std::string text = "DHKS bridge starting...";
};

State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

}  // namespace

void SetOverlayText(const char* text) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.text = text != nullptr ? text : "";
}

std::string OverlayText() {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  return state.text;
}
