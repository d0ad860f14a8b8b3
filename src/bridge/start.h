// Start-up, inside the load notification.
#pragma once

// Reads the settings, creates the connector and starts the worker. A thread that can't be started is logged; the host
// keeps running. Called once, by the load notification; never waits for a thread.
void StartBridge() noexcept;
