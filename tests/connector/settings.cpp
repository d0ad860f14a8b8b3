#include "tests/connector/settings.h"

#include <utility>

namespace BridgeConfig {

bool LogTcpMessages() {
  if (std::exchange(fake_settings::throwOnce, false)) {
    throw 1;
  }
  return fake_settings::inForce.logTcpMessages;
}

bool LogConnectionEvents() {
  return fake_settings::inForce.logConnectionEvents;
}

const std::string& PackName() {
  return fake_settings::inForce.packName;
}

}  // namespace BridgeConfig
