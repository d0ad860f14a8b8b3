// Carries out effect requests, if the game can take them now, and answers them.
#pragma once

#include "connector/command.h"

// Both functions return true if they answered the request and removed it from the connector's tables, and false if they
// sent nothing. StartEffect may throw std::bad_alloc; it has then done and sent nothing. Worker thread; theConnector
// must be set.
[[nodiscard]] bool StartEffect(const Command& command);
[[nodiscard]] bool StopEffect(const Command& command);
