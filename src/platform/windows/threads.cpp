#include "platform/threads.h"

#include <windows.h>

#include <process.h>

#include <cstdint>

namespace platform {
namespace {

unsigned __stdcall Run(void* procedure) {
  reinterpret_cast<void (*)()>(procedure)();
  return 0;
}

}  // namespace

bool StartDetached(void (*procedure)()) noexcept {
  const std::uintptr_t thread = _beginthreadex(nullptr, 0, &Run, reinterpret_cast<void*>(procedure), 0, nullptr);
  if (thread == 0) {
    return false;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

void KeepLibraryLoaded() noexcept {
  HMODULE library = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&KeepLibraryLoaded), &library);
}

}  // namespace platform
