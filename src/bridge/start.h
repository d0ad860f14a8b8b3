// Start-up, inside the load notification.
#pragma once

// Reads the settings, creates the connector and starts the worker. A thread that can't be started costs one log line;
// the host goes on. Called once, by the load notification; waits for no thread.
void StartBridge() noexcept;
