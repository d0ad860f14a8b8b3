#include "bridge/start.h"

#include <exception>

#include "bridge/main_loop.h"
#include "bridge/the_connector.h"
#include "overlay/overlay.h"
#include "platform/threads.h"
#include "support/config.h"
#include "support/log.h"
#include "support/version.h"

namespace {

void RunSteps() {
  BridgeConfig::Load();
  Log::Write(LogLevel::Info, "Duskhollow Kestrune bridge starting (version %s)", kBridgeVersion);
  StartOverlay();
  theConnector = new Connector;
  theConnector->EnsureConnected(kBridgePort);
  if (!platform::StartDetached(&BridgeMain)) {
    Log::Write(LogLevel::Error, "start-up: the worker thread can't be started");
    return;
  }
  Log::Write(LogLevel::Info, "Duskhollow Kestrune bridge ready on port %s", kBridgePort);
}

}  // namespace

void StartBridge() noexcept {
  try {
    RunSteps();
  } catch (const std::exception& error) {
    Log::Write(LogLevel::Error, "start-up error: %s", error.what());
  }
}
