// The bridge's release version. platform/windows/version.rc must have the same version.
#pragma once

inline constexpr char kBridgeVersion[] = "1.0.0";
