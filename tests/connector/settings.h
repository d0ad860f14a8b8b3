// The connector's settings, set by the test. settings.cpp is linked in place of support/config.cpp.
#pragma once

#include "support/config.h"

namespace fake_settings {

// Change these only while no connector task runs.
inline BridgeSettings inForce;
inline bool throws = false;  // if set, LogTcpMessages() throws an int, not a std::exception

}  // namespace fake_settings
