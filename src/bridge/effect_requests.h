// Decides whether the game can take a request now, carries it out and answers it.
#pragma once

#include "connector/command.h"

// Both return true when the request has been answered and forgotten, false when nothing has been sent. StartEffect
// throws std::bad_alloc, with nothing done or sent. Worker thread, with the connector set.
[[nodiscard]] bool StartEffect(const Command& command);
[[nodiscard]] bool StopEffect(const Command& command);
