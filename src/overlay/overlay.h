// The debug overlay: a small window on top of the game's window that shows a short text.
#pragma once

#include <string>

// Starts the overlay's thread if the settings enable the overlay. Logs an error if the thread can't be started. Called
// once, by start-up, after the settings are loaded. Does nothing on Linux.
void StartOverlay();

// Replaces the text. Null counts as empty. May throw std::bad_alloc, which leaves the text unchanged. Any thread.
void SetOverlayText(const char* text);

// Returns a copy of the text, which is initially "DHKS bridge starting...". Empty if the copy can't be allocated. Any
// thread.
std::string CopyOverlayText() noexcept;
