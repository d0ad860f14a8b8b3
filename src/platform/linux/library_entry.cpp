// The load notification: the loader runs the constructor when the host opens the library, and the destructor when the
// process ends. Constructors of other files may run later, so no state of the bridge's may need one.
#include "bridge/start.h"
#include "platform/threads.h"
#include "support/log.h"

namespace {

[[gnu::constructor]] void OnLoad() {
  static const char insideTheLibrary = 0;
  Log::Open(&insideTheLibrary);
  // The threads that start now never end, so their code must stay where it is.
  platform::KeepLibraryLoaded();
  StartBridge();
}

[[gnu::destructor]] void OnUnload() {
  Log::Close();
}

}  // namespace
