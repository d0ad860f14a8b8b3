#include "platform/threads.h"

#include <dlfcn.h>
#include <pthread.h>

namespace platform {
namespace {

void* Run(void* procedure) {
  reinterpret_cast<void (*)()>(procedure)();
  return nullptr;
}

}  // namespace

bool StartDetached(void (*procedure)()) noexcept {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &Run, reinterpret_cast<void*>(procedure)) != 0) {
    return false;
  }
  pthread_detach(thread);
  return true;
}

void KeepLibraryLoaded() noexcept {
  Dl_info library = {};
  if (dladdr(reinterpret_cast<const void*>(&KeepLibraryLoaded), &library) == 0) {
    return;
  }
  // The handle is not needed: RTLD_NODELETE keeps the library loaded even if all its handles are closed.
  dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace platform
