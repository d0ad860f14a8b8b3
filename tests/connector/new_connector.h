#pragma once

#include "connector/connector.h"

// A connector is never destroyed; this one is kept where a leak check finds it.
Connector& NewConnector();
