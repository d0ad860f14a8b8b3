// The debug overlay: a small window over the game's that shows a text.
#pragma once

#include <string>

// Starts the overlay's thread if the settings switch the overlay on. Logs an error if the thread can't be started.
// Once, from start-up, after the settings are loaded. Does nothing on Linux.
void StartOverlay();

// Replaces the text; null counts as empty. May throw std::bad_alloc and then keeps the old text. Any thread.
void SetOverlayText(const char* text);

// Returns a copy of the text, "DHKS bridge starting..." at first. Empty if the copy can't be allocated. Any thread.
std::string CopyOverlayText() noexcept;
