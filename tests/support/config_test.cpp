#include "support/config.h"

#include <algorithm>

#include "tests/support/recorded.h"

namespace {

// Shows the settings that differ from their defaults.
TEST(Config, ReadsIniLines) {
  ExpectRecorded(FOLDER "/config.txt", [](std::string ini) {
    std::ranges::replace(ini, '|', '\n');
    const BridgeSettings settings = ReadSettings(ini);
    Lines changes;
    if (!settings.logTcpMessages) {
      changes.emplace_back("messages are not logged");
    }
    if (!settings.logConnectionEvents) {
      changes.emplace_back("connection events are not logged");
    }
    if (settings.overlay) {
      changes.emplace_back("the overlay is shown");
    }
    if (settings.packName != "Duskhollow") {
      changes.push_back("the pack is <" + settings.packName + ">");
    }
    return changes;
  });
}

}  // namespace
