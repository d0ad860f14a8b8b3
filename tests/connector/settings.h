// The connector's settings, linked in place of the file's.
#pragma once

#include "support/config.h"

namespace fake_settings {

// Set it only while no task of a connector runs.
inline BridgeSettings inForce;
inline bool throws = false;  // reading `LogTcpMessages` throws an exception of no standard type

}  // namespace fake_settings
