// The worker thread, which does all game-side work in one pass every 100 ms.
#pragma once

// Runs one pass: links to the game, keeps the connection up, reports the state, updates timed effects and spawns, and
// handles the waiting requests. A request that causes an error is refused; any other error ends the pass. Each error is
// logged in one line. Worker thread.
void RunPass() noexcept;

// Body of the worker thread: runs passes forever.
void BridgeMain() noexcept;

// Resets the worker to its state at load. Worker thread.
void ResetMainLoop() noexcept;
