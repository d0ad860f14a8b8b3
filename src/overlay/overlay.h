// The debug overlay: a small window over the game's that shows a text, when the user's settings ask for it.
#pragma once

#include <string>

// Starts the overlay's thread if the settings switch the overlay on. A thread that can't be started costs a line in the
// log and the overlay. Once, from start-up, when the settings are loaded.
void StartOverlay();

// Replaces the text; null counts as empty. Throws std::bad_alloc, with the text as it was. Any thread.
void SetOverlayText(const char* text);

// A copy of the text, "DHKS bridge starting..." at first; empty when there is no memory for one. Any thread.
std::string OverlayText() noexcept;
