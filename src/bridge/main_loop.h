// The worker: all game-side work, one pass every 100 ms.
#pragma once

// One pass: links to the game, keeps the connection up, reports the state, ticks the timed effects and the spawns, and
// handles the waiting requests. An error in a request refuses that request; any other error ends the pass. Each is
// logged in one line. Worker thread.
void RunPass() noexcept;

// Runs passes for ever. The body of the worker thread.
void BridgeMain() noexcept;

// Resets the worker to its state at load. Worker thread.
void ResetMainLoop() noexcept;
