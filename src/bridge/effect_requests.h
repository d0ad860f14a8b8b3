// Carries out effect requests and answers them.
#pragma once

#include "connector/command.h"

// StartEffect and StopEffect answer the request, remove it from the connector's tables and return true. If the effect
// can't start now, StartEffect does none of this and returns false. StartEffect may throw std::bad_alloc, with nothing
// done or sent. Worker thread; theConnector must be set.
[[nodiscard]] bool StartEffect(const Command& command);
[[nodiscard]] bool StopEffect(const Command& command);
