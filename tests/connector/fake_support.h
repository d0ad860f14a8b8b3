// The log and the settings in memory. Linked in place of the real ones: ahead of `support`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/config.h"
#include "support/log.h"

namespace fake_support {

struct LogLine {
  LogLevel level;
  std::u16string text;  // as given to the log; the bytes of a narrow line widened
  bool operator==(const LogLine&) const = default;
};

// Forgets the lines and puts the settings back to their defaults.
void Reset();

// The lines since Reset, oldest first. Any thread.
std::vector<LogLine> Lines();

// Waits until this many lines with this text have been written since Reset; throws std::runtime_error after a minute.
// Any thread.
void AwaitLine(std::u16string_view text, int times = 1);

// Every thread that writes a line with this text waits, once the line is recorded, until ReleaseLine. Any thread.
void HoldLine(std::u16string_view text);
void ReleaseLine();

// Only while no task of a connector runs.
void SetSettings(const BridgeSettings& settings);

// The next ask for the setting `LogTcpMessages` throws an error of no standard kind. Any thread.
void ThrowFromNextTrafficSetting();

}  // namespace fake_support
