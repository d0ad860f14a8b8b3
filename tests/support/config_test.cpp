#include "support/config.h"

#include <algorithm>

#include "tests/support/recorded.h"

namespace {

TEST(Config, ReadsIniLines) {
  ExpectRecorded(FOLDER "/config.txt", [](std::string ini) -> Lines {
    std::ranges::replace(ini, '|', '\n');
    const BridgeSettings settings = ReadSettings(ini);
    return {fmt::format("log messages: {}, log events: {}, overlay: {}, pack: <{}>", settings.logTcpMessages,
                        settings.logConnectionEvents, settings.overlay, settings.packName)};
  });
}

}  // namespace
