// The only connector in the process, and the port it connects to.
#pragma once

#include "connector/connector.h"

// The Kestrune app listens on this local port.
inline constexpr char kBridgePort[] = "33942";

// Null at first. Start-up sets it before the worker starts; it never changes after that. Any thread.
inline constinit Connector* theConnector = nullptr;
