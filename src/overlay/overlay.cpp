#include "overlay/overlay.h"

#include <exception>
#include <mutex>

#include "overlay/overlay_thread.h"
#include "platform/threads.h"
#include "support/config.h"
#include "support/log.h"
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

void StartOverlay() {
  if (BridgeConfig::Overlay() && !platform::StartDetached(&OverlayThreadMain)) {
    Log::Write(LogLevel::Error, "start-up: the overlay thread can't be started");
  }
}

void SetOverlayText(const char* text) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.text = text != nullptr ? text : "";
}

std::string OverlayText() noexcept {
  try {
    State& state = TheState();
    const std::lock_guard hold(state.lock);
    return state.text;
  } catch (const std::exception&) {
    return {};
  }
}
