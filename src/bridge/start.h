// Start-up. It runs inside the load notification, the call the system makes when it loads the library.
#pragma once

// Reads the settings, then starts the overlay if enabled, the first connect attempt and the worker. Errors are logged
// and never reach the host. Called once, by the load notification. Does not wait for any thread.
void StartBridge() noexcept;
