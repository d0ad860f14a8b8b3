// The load and unload notifications: the loader runs OnLoad when the host opens the library, and OnUnload when the
// process ends. Constructors in other files may run after OnLoad, so the bridge's globals must not need any.
#include "bridge/start.h"
#include "platform/threads.h"
#include "support/log.h"

namespace {

[[gnu::constructor]] void OnLoad() {
  static const char insideTheLibrary = 0;
  Log::Open(&insideTheLibrary);
  // StartBridge starts threads that run until the process ends, so the library must stay loaded.
  platform::KeepLibraryLoaded();
  StartBridge();
}

[[gnu::destructor]] void OnUnload() {
  Log::Close();
}

}  // namespace
