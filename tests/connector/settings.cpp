#include "tests/connector/settings.h"

namespace BridgeConfig {

bool LogTcpMessages() {
  if (fake_settings::throws) {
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
