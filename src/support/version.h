// The version of the bridge's release. platform/windows/version.rc must have the same version.
#pragma once

inline constexpr char kBridgeVersion[] = "1.0.0";
