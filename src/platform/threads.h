// Threads that live as long as the process.
#pragma once

namespace platform {

// Starts a thread that runs `procedure` and is never joined. Returns false if the thread can't be started. Does not
// wait for the thread, so it is safe inside the load notification. Any thread.
[[nodiscard]] bool StartDetached(void (*procedure)()) noexcept;

// Keeps the library that contains this code loaded until the process ends, even if the host unloads it. Any thread.
void KeepLibraryLoaded() noexcept;

}  // namespace platform
