// DllMain, the library's only entry point. Starts the bridge on load and closes the log when the process ends.
#include <windows.h>

#include "bridge/start.h"
#include "platform/threads.h"
#include "support/log.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    Log::Open(module);
    // StartBridge starts threads that run until the process ends, so the library must stay loaded.
    platform::KeepLibraryLoaded();
    StartBridge();
  } else if (reason == DLL_PROCESS_DETACH) {
    Log::Close();
  }
  return TRUE;
}
