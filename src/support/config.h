// The user's settings: "Kestrune.ini" in the folder of the host's executable, read once.
#pragma once

#include <string>
#include <string_view>

struct BridgeSettings {
  bool logTcpMessages = true;
  bool logConnectionEvents = true;
  bool overlay = false;
  std::string packName = "Duskhollow";
};

// Reads ini text: `key = value` lines, "#" or ";" starting a comment anywhere, section headers ignored, the last line
// of a key winning. A word that is neither yes nor no gives the default, an empty name changes nothing, and
// anything else is skipped. Throws std::bad_alloc. Any thread.
BridgeSettings ReadSettings(std::string_view ini);

namespace BridgeConfig {

// Reads the file if that has not been done yet; without a readable one the defaults stay. The first call must come
// before any other thread of the bridge exists; afterwards any thread.
void Load();

// The settings in force. Each loads them first if needed. Any thread, under the same condition as `Load`.
bool LogTcpMessages();
bool LogConnectionEvents();
bool Overlay();
const std::string& PackName();

}  // namespace BridgeConfig
