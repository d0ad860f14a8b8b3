// Threads that live as long as the process.
#pragma once

namespace platform {

// Starts a thread that runs `procedure` and is never joined. False when the system has none to give; nothing was
// started then. Safe inside the load notification: does not wait for the thread. Any thread.
[[nodiscard]] bool StartDetached(void (*procedure)()) noexcept;

// Keeps the library that holds this code in memory until the process ends, even if the host unloads it. Any thread.
void KeepLibraryLoaded() noexcept;

}  // namespace platform
