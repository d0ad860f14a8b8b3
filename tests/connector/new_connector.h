#pragma once

#include "connector/connector.h"

// Returns a connector that is never destroyed but stays reachable for leak checks.
Connector& NewConnector();
