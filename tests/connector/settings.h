// The settings of the connector. Linked in place of the ones in the file.
#pragma once

#include "support/config.h"

namespace fake_settings {

// Only while no task of a connector runs.
inline BridgeSettings inForce;

// Whether the next ask for `LogTcpMessages` throws an error of no standard kind.
inline bool throwOnce = false;

}  // namespace fake_settings
