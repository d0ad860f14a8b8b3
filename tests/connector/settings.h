// The connector's settings, set by the test. Linked in place of support/config.cpp.
#pragma once

#include "support/config.h"

namespace fake_settings {

// Change these only while no task of a connector runs.
inline BridgeSettings inForce;
inline bool throws = false;  // LogTcpMessages() throws an int, not a std::exception

}  // namespace fake_settings
