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

// Parses ini text, made of `key = value` lines. "#" or ";" starts a comment anywhere in a line. If a key is repeated,
// the last line wins. An unknown yes/no value gives the default; an empty pack name is ignored. Section headers and all
// other lines are skipped. May throw std::bad_alloc. Any thread.
BridgeSettings ReadSettings(std::string_view ini);

namespace BridgeConfig {

// The first call reads the file, or keeps the defaults if it can't be read; later calls do nothing. The first call must
// come before the bridge starts a thread. After that, any thread.
void Load();

// The current settings. Each function calls `Load` first. Any thread, once `Load` has been called.
bool LogTcpMessages();
bool LogConnectionEvents();
bool Overlay();
const std::string& PackName();

}  // namespace BridgeConfig
