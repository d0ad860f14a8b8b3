// Start-up. It runs inside the load notification, the call the system makes when it loads the library.
#pragma once

// Reads the settings, starts the overlay if enabled, creates the connector and starts the worker. Errors are logged and
// never reach the host. Called once, by the load notification. Does not wait for any thread.
void StartBridge() noexcept;
