// The connector's settings, linked in place of the file's.
#pragma once

#include "support/config.h"

namespace fake_settings {

// To be set only while no task of a connector runs.
inline BridgeSettings inForce;
inline bool throws = false;  // `LogTcpMessages`, an error of no standard kind

}  // namespace fake_settings
