// The port of the local machine on which the Kestrune app listens.
#pragma once

inline constexpr char kBridgePort[] = "33942";
