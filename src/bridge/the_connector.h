// The only connector in the process, and the port it connects to.
#pragma once

#include "connector/connector.h"

// The Kestrune app listens on this local port.
inline constexpr char kBridgePort[] = "33942";

// Null until start-up creates the connector, before it starts the worker. Never changes after that. Any thread.
inline constinit Connector* theConnector = nullptr;
