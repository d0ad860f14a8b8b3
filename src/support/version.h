// The bridge's version, which names a release. Keep platform/windows/version.rc the same.
#pragma once

inline constexpr char kBridgeVersion[] = "1.0.0";
