// The overlay's thread: keeps its window inside the game's.
#pragma once

// Shows the overlay and lives as long as it; returns at once when the system gives no window. Started once, as a
// thread.
void OverlayThreadMain() noexcept;
