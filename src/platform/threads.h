// Starts detached threads, and keeps the library loaded for them.
#pragma once

namespace platform {

// Starts a thread that runs `procedure` and is never joined. Returns false if the thread can't be started. Does not
// wait for the thread, so it may be called while the library is being loaded. Any thread.
[[nodiscard]] bool StartDetached(void (*procedure)()) noexcept;

// Keeps the library that contains this code loaded until the process ends, even if the host unloads it. Any thread.
void KeepLibraryLoaded() noexcept;

}  // namespace platform
