// On Linux the overlay has no window. It only stores the text, which tests read.
#include "overlay/overlay.h"

#include <mutex>
#include <new>

#include "support/no_destructor.h"

namespace {

std::mutex OverlayTextMutex;

std::string& OverlayText() {
  static NoDestructor<std::string> text("DHKS bridge starting...");
  return *text;
}

}  // namespace

void StartOverlay() {}

void SetOverlayText(const char* text) {
  const std::lock_guard hold(OverlayTextMutex);
  OverlayText() = text != nullptr ? text : "";
}

std::string CopyOverlayText() noexcept {
  try {
    const std::lock_guard hold(OverlayTextMutex);
    return OverlayText();
  } catch (const std::bad_alloc&) {
    return {};
  }
}
