// The process's one connector.
#pragma once

#include "connector/connector.h"

// Null until start-up has created it. Any thread of the bridge: it is set before the worker exists.
Connector* TheConnector() noexcept;

// Called once, by start-up, before the worker exists.
void SetTheConnector(Connector* connector) noexcept;
