// The bridge's version. A release is named after it; platform/windows/version.rc states it again.
#pragma once

inline constexpr char kBridgeVersion[] = "1.0.0";
