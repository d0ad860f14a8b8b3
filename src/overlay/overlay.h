// The debug overlay's text, handed from the worker to the overlay thread.
#pragma once

#include <string>

// Replaces the text; null counts as empty. Any thread.
void SetOverlayText(const char* text);

// A copy of the text, "DHKS bridge starting..." at first. Any thread.
std::string OverlayText();
