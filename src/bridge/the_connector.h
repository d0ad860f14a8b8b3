// The process's one connector, and the port that it connects to.
#pragma once

#include "connector/connector.h"

// The port of the local machine on which the Kestrune app listens.
inline constexpr char kBridgePort[] = "33942";

// Null until start-up creates it, before the worker exists. It never changes after that. Any thread of the bridge.
inline constinit Connector* theConnector = nullptr;
