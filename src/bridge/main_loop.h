// The worker: all game-side work, one pass every 100 ms.
#pragma once

// One pass: links to the game, keeps the connection up, reports the state, ticks the timed effects and the spawns, and
// carries out the waiting requests. Worker thread.
void RunPass();

// Runs passes for ever. The body of the worker thread.
void BridgeMain();

// Forgets what has been reported, as at load. Worker thread.
void ResetMainLoop() noexcept;
