// The two steps of a timed effect's life after its start. Both take the whole code as it was registered. Worker thread.
#pragma once

#include <string_view>

// Writes the effect's values again, so that the host can't wear them off. False when the player is not alive or a step
// could not be made. A code that is not maintained writes nothing.
bool ApplyTimedEffect(std::string_view code);

// Puts back what was saved, or the neutral values. False when a step could not be made; whether the others are then
// made all the same is the effect's matter. A code that is not timed writes nothing.
bool UndoTimedEffect(std::string_view code);
