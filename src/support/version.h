#pragma once

inline constexpr char kBridgeVersion[] = "1.0.0";
