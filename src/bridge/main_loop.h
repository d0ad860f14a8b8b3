// The worker thread. It does all game-side work in passes, with a pause of 100 ms between them.
#pragma once

// Runs one pass: links to the game, keeps the connection up, reports the state, updates the timed effects and the
// pending spawns, and handles the waiting requests. A request that causes an error is refused; any other error ends the
// pass. Each error is logged in one line. Worker thread.
void RunPass() noexcept;

// Body of the worker thread: runs passes forever.
void BridgeMain() noexcept;

// Forgets the last reported state, so that the next report is sent even if the state has not changed. Worker thread.
void ResetMainLoop() noexcept;
